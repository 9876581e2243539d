# Run as a script at every build (cmake/build_facts.cmake): writes OUTPUT from
# cmake/build_info.h.in with the source revision of SOURCE_DIR, where it is a git checkout.
find_package(Git QUIET)
set(QUORLANE_REVISION "")
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE QUORLANE_REVISION OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
configure_file(${SOURCE_DIR}/cmake/build_info.h.in ${OUTPUT} @ONLY)
