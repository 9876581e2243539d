# What only the tests and the benchmarks need, each found by CMake and named by the Debian
# package that brings it (scripts/setup.sh --test installs them all).
#   QUORLANE_TESTS=ON    every one is required: configuring stops, naming the packages missing
#   QUORLANE_TESTS=AUTO  the tests are built when every one is there, left out otherwise (the
#                        default, so that a machine set up only to run builds the program)
#   QUORLANE_TESTS=OFF   nothing is looked for (the Debian package's build)
# Sets QUORLANE_TESTS_ENABLED. A cross build goes on without libvterm and libX11, whose arm64
# packages the cross set-up leaves out; the tests that need them are then left out by name.
set(QUORLANE_TESTS AUTO CACHE STRING "Build the tests and the benchmarks: ON, AUTO or OFF")
set_property(CACHE QUORLANE_TESTS PROPERTY STRINGS ON AUTO OFF)

set(QUORLANE_TESTS_ENABLED OFF)
if(QUORLANE_TESTS STREQUAL "AUTO" OR QUORLANE_TESTS)
  set(quorlane_missing_test_packages)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND quorlane_missing_test_packages libgtest-dev)
  endif()
  if(NOT TARGET GTest::gmock)
    list(APPEND quorlane_missing_test_packages libgmock-dev)
  endif()
  # The report's schema is checked with valijson.
  find_package(valijson QUIET)
  if(NOT valijson_FOUND)
    list(APPEND quorlane_missing_test_packages libvalijson-dev)
  endif()
  if(QUORLANE_BENCHMARKS)
    find_package(benchmark QUIET)
    if(NOT benchmark_FOUND)
      list(APPEND quorlane_missing_test_packages libbenchmark-dev)
    endif()
  endif()
  # libvterm is the reference terminal of the terminal cells' tests (pkg-config, found once by
  # the top-level CMakeLists.txt); libX11 talks to the test X server of the window's and the
  # real terminals' tests. tests/CMakeLists.txt reads VTERM_FOUND and X11_FOUND.
  pkg_check_modules(VTERM QUIET IMPORTED_TARGET vterm)
  find_package(X11 QUIET)
  if(NOT CMAKE_CROSSCOMPILING)
    if(NOT VTERM_FOUND)
      list(APPEND quorlane_missing_test_packages libvterm-dev)
    endif()
    if(NOT X11_FOUND)
      list(APPEND quorlane_missing_test_packages libx11-dev)
    endif()
  endif()

  list(JOIN quorlane_missing_test_packages " " quorlane_missing_text)
  if("${quorlane_missing_test_packages}" STREQUAL "")
    set(QUORLANE_TESTS_ENABLED ON)
  elseif(QUORLANE_TESTS STREQUAL "AUTO")
    message(STATUS "The tests and the benchmarks are left out: they need the Debian packages "
                   "${quorlane_missing_text} (scripts/setup.sh --test installs them)")
  else()
    message(FATAL_ERROR "The tests need the Debian packages ${quorlane_missing_text} "
                        "(scripts/setup.sh --test installs them)")
  endif()
endif()
