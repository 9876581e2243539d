# The build's facts (platform/host/build_info.h and the web host's report): the source revision
# where the sources are a git checkout, and the flags the sources are compiled with, followed
# by any flags the caller adds. Sets QUORLANE_REVISION and QUORLANE_BUILD_CXX_FLAGS.
function(quorlane_build_facts)
  find_package(Git QUIET)
  set(revision "")
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE revision OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type_upper)
  list(JOIN ARGN " " added_flags)
  string(STRIP "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type_upper}} ${added_flags}" flags)
  set(QUORLANE_REVISION "${revision}" PARENT_SCOPE)
  set(QUORLANE_BUILD_CXX_FLAGS "${flags}" PARENT_SCOPE)
endfunction()
