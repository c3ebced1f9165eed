# Runs pdfLaTeX on the manual until its cross-references, contents and bookmarks have settled
# (three passes at least, since the contents' own length moves the pages; five at most), then
# copies the PDF to OUTPUT. After each pass makeindex sorts the index entries for the next.
# Called by the manual target with PDFLATEX, MAKEINDEX, SOURCE (this folder), WORK (a folder
# for LaTeX's own files) and OUTPUT.
file(MAKE_DIRECTORY ${WORK})
# The index of an earlier build (perhaps of a source that failed) is not read by the first pass.
file(REMOVE ${WORK}/KorvelLiteManual.ind)
# The same source gives the same PDF: the dates inside it come from the source, not the clock.
set(ENV{SOURCE_DATE_EPOCH} 1767225600)
set(ENV{FORCE_SOURCE_DATE} 1)
foreach(pass RANGE 1 5)
  execute_process(
    COMMAND ${PDFLATEX} -interaction=nonstopmode -halt-on-error -file-line-error
            -output-directory=${WORK} KorvelLiteManual.tex
    WORKING_DIRECTORY ${SOURCE}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    string(REGEX MATCHALL "[^\n]*:[0-9]+:[^\n]*" problems "${output}")
    string(REPLACE ";" "\n" problems "${problems}")
    message(FATAL_ERROR "pdflatex failed on the manual (log: ${WORK}/KorvelLiteManual.log)\n${problems}")
  endif()
  if(EXISTS ${WORK}/KorvelLiteManual.idx)
    execute_process(
      COMMAND ${MAKEINDEX} -q -s ${SOURCE}/korvel.ist KorvelLiteManual.idx
      WORKING_DIRECTORY ${WORK}
      RESULT_VARIABLE indexResult
      ERROR_VARIABLE indexErrors)
    if(NOT indexResult EQUAL 0)
      message(FATAL_ERROR "makeindex failed on the manual's index: ${indexErrors}")
    endif()
    file(READ ${WORK}/KorvelLiteManual.ilg indexLog)
    if(indexLog MATCHES "[1-9][0-9]* rejected")
      message(FATAL_ERROR "makeindex rejected index entries (log: ${WORK}/KorvelLiteManual.ilg)")
    endif()
  endif()
  file(READ ${WORK}/KorvelLiteManual.log log)
  if(pass GREATER_EQUAL 3 AND NOT log MATCHES "Rerun to get|Label\\(s\\) may have changed|Rerun LaTeX")
    break()
  endif()
endforeach()
if(log MATCHES "Reference `[^']*' on page [0-9]+ undefined")
  message(FATAL_ERROR "The manual refers to a label it does not define (log: ${WORK}/KorvelLiteManual.log)")
endif()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${WORK}/KorvelLiteManual.pdf ${OUTPUT})
