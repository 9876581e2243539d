# Run as a script: writes the manual page OUTPUT from its scdoc source SOURCE, with the version,
# DOC_DIR, the folder the README is installed in, the list of the warnings that the build wrote
# into WARNINGS (quorlane_documents), and what the script MANUAL_FILLS (quorlane_documents)
# sets from the tables (OPTION_<name>, TOTALS_LIST, REPORT_FORMAT...) filled in. The build
# runs it for the page in the build folder, the install for the page it installs (the prefix
# may be given only then).
#   cmake -DSCDOC=... -DSOURCE=... -DOUTPUT=... -DPROJECT_VERSION=... -DDOC_DIR=... \
#         -DWARNINGS=... -DMANUAL_FILLS=... -P THIS
cmake_path(NORMAL_PATH DOC_DIR)  # a prefix given as /opt/ makes no "//"
include(${MANUAL_FILLS})
# A heading of an option that the program no longer has is a fault of the page, not a blank.
file(STRINGS ${SOURCE} headings REGEX "@OPTION_[a-z_]+@")
foreach(heading IN LISTS headings)
  string(REGEX MATCH "OPTION_[a-z_]+" name "${heading}")
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "${SOURCE} has the heading ${name} of no option of the program")
  endif()
endforeach()
file(READ ${WARNINGS} WARNINGS_LIST)
string(REGEX REPLACE "\n$" "" WARNINGS_LIST "${WARNINGS_LIST}")
configure_file(${SOURCE} ${OUTPUT}.scd @ONLY)
# Through a temporary file, so that a failed scdoc leaves no half page to be taken for made.
execute_process(COMMAND ${SCDOC} INPUT_FILE ${OUTPUT}.scd OUTPUT_FILE ${OUTPUT}.tmp
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE ${OUTPUT}.tmp)
  message(FATAL_ERROR "scdoc could not make the manual page ${OUTPUT} from ${SOURCE}: ${status}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
