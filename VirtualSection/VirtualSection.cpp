#include "VirtualSection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace {

// SplitMix64's finaliser: every bit of the result depends on every bit of z.
quint64 Mix(quint64 z)
{
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Uniform(quint64 bits)
{
    return double(bits >> 11) * (1.0 / 9007199254740992.0); // [0, 1) from the top 53 bits
}

// A window larger than this (a frame at a magnification far below any objective's) is not
// cached: its cells are worked out pixel by pixel instead.
constexpr qint64 maximumWindowCells = 1 << 22;

// How much darker a grain boundary is drawn than the grain.
constexpr double boundaryShadePlane = 0.55;
constexpr double boundaryShadeCrossed = 0.35;

QRgb Scaled(QRgb colour, double factor)
{
    auto channel = [factor](int value) {
        return std::clamp(int(std::lround(value * factor)), 0, 255);
    };
    return qRgb(channel(qRed(colour)), channel(qGreen(colour)), channel(qBlue(colour)));
}

} // namespace

TVirtualSection::TVirtualSection(const TSectionRecipe &sectionRecipe, quint64 sectionSeed)
    : recipe(sectionRecipe), seed(sectionSeed)
{
    for (const TRecipeMineral &mineral : recipe.minerals) {
        plane.append(mineral.plane.rgb());
        crossed.append(mineral.crossed.rgb());
    }
    // Coarsest first; the finer minerals fill between the coarse grains.
    QVector<int> order(recipe.minerals.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return recipe.minerals.at(a).grainMeanMicrons > recipe.minerals.at(b).grainMeanMicrons;
    });
    double remaining = 100;
    for (int i = 0; i < order.size(); ++i) {
        const TRecipeMineral &mineral = recipe.minerals.at(order.at(i));
        TLayer layer;
        layer.mineral = order.at(i);
        // A Voronoi cell of area s² has the diameter of a circle of that area, 2s/√π.
        layer.spacing = mineral.grainMeanMicrons * std::sqrt(M_PI) / 2;
        layer.jitter = mineral.grainSpread;
        const bool last = i + 1 == order.size();
        layer.presence = last || remaining <= 0 ? 1.0
                                                : std::min(1.0, mineral.sharePercent / remaining);
        remaining -= mineral.sharePercent;
        layers.append(layer);
    }
    windows.resize(layers.size());
}

QString TVirtualSection::Name() const
{
    return QStringLiteral("Virtual thin section");
}

quint64 TVirtualSection::GrainId(int layer, qint64 column, qint64 row) const
{
    return Mix(Mix(Mix(seed ^ quint64(layer) << 56) + quint64(column)) + quint64(row));
}

TVirtualSection::TCellSeed TVirtualSection::CellSeed(int layer, qint64 column, qint64 row) const
{
    const TLayer &l = layers.at(layer);
    const quint64 id = GrainId(layer, column, row);
    TCellSeed cell;
    cell.x = float((double(column) + 0.5 + l.jitter * (Uniform(Mix(id)) - 0.5)) * l.spacing);
    cell.y = float((double(row) + 0.5 + l.jitter * (Uniform(Mix(id + 1)) - 0.5)) * l.spacing);
    cell.present = Present(layer, column, row);
    return cell;
}

// Whether a cell holds a grain is stratified rather than drawn cell by cell, so that the
// minerals' shares hold closely over any stretch of the slide: the cells go in blocks of 4 x 4,
// each block ranks its cells by a permutation of its own and fills those whose rank, with an
// offset of the block's own, falls within the layer's presence. Every cell is then present
// with exactly that chance, and every block holds the same number of grains give or take one.
bool TVirtualSection::Present(int layer, qint64 column, qint64 row) const
{
    const qint64 blockColumn = column >> 2;
    const qint64 blockRow = row >> 2;
    const quint64 block = GrainId(layer, blockColumn, blockRow) ^ 0xa5a5a5a5a5a5a5a5ULL;
    const quint64 bits = Mix(block);
    const quint64 local = quint64(((row & 3) << 2) | (column & 3));
    const quint64 multiplier = (bits & 0xf) | 1;
    const quint64 rank = (((local ^ (bits >> 4)) * multiplier) + (bits >> 8)) & 15;
    const double offset = Uniform(Mix(block + 1));
    return (double(rank) + offset) / 16 < layers.at(layer).presence;
}

// The nearest grain centre of the layer among the 3 x 3 cells around the point, and the next
// nearest to tell a boundary. A point whose nearest cell is empty belongs to a later layer; it
// lies on an edge when the next nearest cell holds a grain close by.
template <typename SeedAt>
bool TVirtualSection::SampleLayer(int layer, double x, double y, double boundaryMicrons,
                                  SeedAt seedAt, TSectionSample &sample, bool &edge) const
{
    const double spacing = layers.at(layer).spacing;
    const qint64 cx = qint64(std::floor(x / spacing));
    const qint64 cy = qint64(std::floor(y / spacing));
    double first = std::numeric_limits<double>::max();
    double second = first;
    qint64 firstColumn = 0, firstRow = 0;
    bool firstPresent = false, secondPresent = false;
    for (qint64 row = cy - 1; row <= cy + 1; ++row)
        for (qint64 column = cx - 1; column <= cx + 1; ++column) {
            const TCellSeed cell = seedAt(column, row);
            const double dx = x - double(cell.x);
            const double dy = y - double(cell.y);
            const double distance = dx * dx + dy * dy;
            if (distance < first) {
                second = first;
                secondPresent = firstPresent;
                first = distance;
                firstPresent = cell.present;
                firstColumn = column;
                firstRow = row;
            } else if (distance < second) {
                second = distance;
                secondPresent = cell.present;
            }
        }
    const bool nearBoundary = std::sqrt(second) - std::sqrt(first) < boundaryMicrons;
    if (!firstPresent) {
        edge = edge || (secondPresent && nearBoundary);
        return false;
    }
    sample.mineral = layers.at(layer).mineral;
    sample.grain = GrainId(layer, firstColumn, firstRow);
    sample.boundary = edge || nearBoundary;
    return true;
}

TSectionSample TVirtualSection::Sample(const QPointF &microns, double boundaryMicrons) const
{
    TSectionSample sample;
    bool edge = false;
    for (int layer = 0; layer < layers.size(); ++layer) {
        auto seedAt = [this, layer](qint64 column, qint64 row) {
            return CellSeed(layer, column, row);
        };
        if (SampleLayer(layer, microns.x(), microns.y(), boundaryMicrons, seedAt, sample, edge))
            return sample;
    }
    return sample;
}

int TVirtualSection::MineralAt(const QPointF &microns) const
{
    return Sample(microns, 0).mineral;
}

QRgb TVirtualSection::Colour(const TSectionSample &sample, bool crossedPolars) const
{
    const quint64 bits = Mix(sample.grain ^ 0x5bd1e995ULL);
    double factor;
    if (crossedPolars) {
        // Between crossed polars a grain's brightness follows its extinction angle.
        const double angle = Uniform(bits) * M_PI;
        const double s = std::sin(2 * angle);
        factor = 0.12 + 0.88 * s * s;
        if (sample.boundary)
            factor *= boundaryShadeCrossed;
        return Scaled(crossed.at(sample.mineral), factor);
    }
    factor = 0.93 + 0.1 * Uniform(bits);
    if (sample.boundary)
        factor *= boundaryShadePlane;
    return Scaled(plane.at(sample.mineral), factor);
}

void TVirtualSection::FillWindow(int layer, const QRectF &microns, TCellWindow &window) const
{
    const double spacing = layers.at(layer).spacing;
    window.left = qint64(std::floor(microns.left() / spacing)) - 1;
    window.bottom = qint64(std::floor(microns.top() / spacing)) - 1;
    const qint64 right = qint64(std::floor(microns.right() / spacing)) + 1;
    const qint64 top = qint64(std::floor(microns.bottom() / spacing)) + 1;
    const qint64 columns = right - window.left + 1;
    const qint64 rows = top - window.bottom + 1;
    if (columns * rows > maximumWindowCells) {
        window.columns = window.rows = 0;
        window.seeds.clear();
        return;
    }
    window.columns = int(columns);
    window.rows = int(rows);
    window.seeds.resize(int(columns * rows));
    for (qint64 row = 0; row < rows; ++row)
        for (qint64 column = 0; column < columns; ++column)
            window.seeds[int(row * columns + column)] =
                CellSeed(layer, window.left + column, window.bottom + row);
}

QImage TVirtualSection::Frame(const TFrameRequest &request)
{
    if (request.size.isEmpty() || !(request.objective > 0))
        return QImage();
    QImage image(request.size, QImage::Format_RGB32);
    const int width = request.size.width();
    const int height = request.size.height();
    const double pixel = fieldNumberMm * 1000 / request.objective / width;
    const double left = request.centreMicrons.x() - (width / 2) * pixel;
    const double top = request.centreMicrons.y() + (height / 2) * pixel;
    const QRectF covered(left, top - (height - 1) * pixel, (width - 1) * pixel,
                         (height - 1) * pixel);
    for (int layer = 0; layer < layers.size(); ++layer)
        FillWindow(layer, covered, windows[layer]);
    // Boundaries a little over a pixel wide, whatever the magnification.
    const double boundaryMicrons = 1.2 * pixel;
    // Neighbouring pixels mostly lie in the same grain: its colour is worked out once.
    TSectionSample previous;
    QRgb previousColour = Colour(previous, request.crossed);
    for (int j = 0; j < height; ++j) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(j));
        const double y = top - j * pixel;
        for (int i = 0; i < width; ++i) {
            const double x = left + i * pixel;
            TSectionSample sample;
            bool edge = false;
            for (int layer = 0; layer < layers.size(); ++layer) {
                const TCellWindow &window = windows.at(layer);
                bool found;
                if (window.columns > 0) {
                    const TCellSeed *seeds = window.seeds.constData();
                    auto seedAt = [&window, seeds](qint64 column, qint64 row) {
                        return seeds[(row - window.bottom) * window.columns +
                                     (column - window.left)];
                    };
                    found = SampleLayer(layer, x, y, boundaryMicrons, seedAt, sample, edge);
                } else {
                    auto seedAt = [this, layer](qint64 column, qint64 row) {
                        return CellSeed(layer, column, row);
                    };
                    found = SampleLayer(layer, x, y, boundaryMicrons, seedAt, sample, edge);
                }
                if (found)
                    break;
            }
            if (sample.grain != previous.grain || sample.boundary != previous.boundary ||
                sample.mineral != previous.mineral) {
                previous = sample;
                previousColour = Colour(sample, request.crossed);
            }
            line[i] = previousColour;
        }
    }
    return image;
}
