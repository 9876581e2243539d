# The build's facts (platform/facts/build_info.h and the web host's report) in a header,
# quorlane_build_info.h, that `target` includes: the version, the build type, the flags the
# sources are compiled with (followed by any flags the caller adds) and the source revision:
# git's where the sources are a git checkout, read at every build, else the one given here.
# The header is rewritten only when something in it changed.
set(QUORLANE_SOURCE_REVISION "" CACHE STRING
    "The source revision of sources that are no git checkout (the Debian package's copy)")
function(quorlane_build_info_header target)
  string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type_upper)
  list(JOIN ARGN " " added_flags)
  string(STRIP "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type_upper}} ${added_flags}" flags)
  set(header ${CMAKE_BINARY_DIR}/generated/quorlane_build_info.h)
  add_custom_target(${target}_build_info
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUTPUT=${header}
            -DPROJECT_VERSION=${PROJECT_VERSION} -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
            "-DQUORLANE_BUILD_CXX_FLAGS=${flags}" "-DGIVEN_REVISION=${QUORLANE_SOURCE_REVISION}"
            -P ${CMAKE_SOURCE_DIR}/cmake/write_build_info.cmake
    BYPRODUCTS ${header}
    COMMENT "Reading the source revision" VERBATIM)
  add_dependencies(${target} ${target}_build_info)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated)
endfunction()
