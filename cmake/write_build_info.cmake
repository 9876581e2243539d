# Run as a script at every build (cmake/build_facts.cmake): writes OUTPUT from
# cmake/build_info.h.in with the source revision: git's, where SOURCE_DIR is the top of a git
# checkout, else GIVEN_REVISION (a package's copy of the sources is no checkout, and a copy
# inside another checkout's folder must not take that one's).
find_package(Git QUIET)
set(QUORLANE_REVISION "${GIVEN_REVISION}")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel
                  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  file(REAL_PATH "${SOURCE_DIR}" source_dir)
  if(top AND top STREQUAL source_dir)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE QUORLANE_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
  endif()
endif()
configure_file(${SOURCE_DIR}/cmake/build_info.h.in ${OUTPUT} @ONLY)
