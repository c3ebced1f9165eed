#pragma once
// A synthetic thin section drawn from a recipe and a seed, defined at every stage position,
// so it covers whatever travel the stage has. The same recipe and seed always give the same
// slide: the same mineral and the same pixels at every position.
//
// Each mineral has a jittered grid of grain centres as far apart as its grains are large;
// the Voronoi cells of that grid are its candidate grains, and each is present with a
// probability, the cells chosen from the seed. The minerals are laid down from the coarsest to the
// finest: a point belongs to the first mineral whose grain there is present, and the last
// mineral fills what is left. With the probabilities p1 = s1, p2 = s2 / (1 - s1), …, the
// expected share of the area of every mineral is its share in the recipe.

#include "FrameSource.h"
#include "SectionRecipe.h"

#include <QVector>
#include <cstdint>

struct TSectionSample
{
    int mineral = 0;       // index into the recipe's minerals
    quint64 grain = 0;     // identifies the grain, for its colour
    bool boundary = false; // within the boundary width of another grain
};

class TVirtualSection : public TFrameSource
{
public:
    TVirtualSection(const TSectionRecipe &recipe, quint64 seed);

    QString Name() const override;
    QImage Frame(const TFrameRequest &request) override;

    const TSectionRecipe &Recipe() const { return recipe; }
    quint64 Seed() const { return seed; }
    // The true mineral at a stage position (micrometres): an index into the recipe.
    int MineralAt(const QPointF &microns) const;
    // The mineral, grain and whether the point lies on a grain boundary as a frame with
    // pixels of boundaryMicrons would draw it.
    TSectionSample Sample(const QPointF &microns, double boundaryMicrons) const;
    // The colour a frame gives a sample.
    QRgb Colour(const TSectionSample &sample, bool crossed) const;

private:
    struct TLayer
    {
        int mineral = 0;
        double spacing = 1;   // micrometres between grain centres
        double jitter = 0;    // how far a centre strays in its cell, as a share of the spacing
        double presence = 1;  // chance that a cell holds a grain of this mineral
    };
    struct TCellSeed
    {
        float x = 0;
        float y = 0;
        bool present = false;
    };
    // The grain centres of one layer over a rectangle of cells, cached for a frame.
    struct TCellWindow
    {
        qint64 left = 0;
        qint64 bottom = 0;
        int columns = 0;
        int rows = 0;
        QVector<TCellSeed> seeds;
    };

    TCellSeed CellSeed(int layer, qint64 column, qint64 row) const;
    quint64 GrainId(int layer, qint64 column, qint64 row) const;
    bool Present(int layer, qint64 column, qint64 row) const;
    void FillWindow(int layer, const QRectF &microns, TCellWindow &window) const;
    template <typename SeedAt>
    bool SampleLayer(int layer, double x, double y, double boundaryMicrons, SeedAt seedAt,
                     TSectionSample &sample, bool &edge) const;

    TSectionRecipe recipe;
    quint64 seed = 0;
    QVector<TLayer> layers;
    QVector<QRgb> plane;
    QVector<QRgb> crossed;
    QVector<TCellWindow> windows; // the last frame's cells, one window per layer
};
