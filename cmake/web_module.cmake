# The WebAssembly build: the machine and the benchmark from the same sources as the native
# program, on the web host (src/platform/web), as one module for the page's worker and Node.
# Included by the top-level CMakeLists.txt when cross-compiling with cmake/wasm32-wasi.cmake.

# The page reads video memory and the colour registers while the module runs, so the module's
# memory is shared (-matomics), declared with a fixed maximum. Those bytes are plain ones in the
# module (machine/screen/video_memory.h says why). Debian's wasm32 libc++ and wasi-libc are
# built single-threaded, without those features; the module runs on one thread, and only bytes
# that tolerate a reader outside it are read from there, so the linker's feature check is left
# out. Float to integer conversions are the saturating instructions (-mnontrapping-fptoint):
# the machine converts only values that it has tested to be in range, for which they give the
# same integers, without the range test and branch that the trapping ones need around them.
set(quorlane_web_compile_options -matomics -mbulk-memory -mnontrapping-fptoint)
add_compile_options(${quorlane_web_compile_options})
add_link_options(-Wl,--shared-memory -Wl,--initial-memory=4194304 -Wl,--max-memory=16777216
                 -Wl,--no-check-features)

# nlohmann-json, header-only, for the report's writer: Debian's /usr/include/nlohmann, reached
# through a folder of the build tree that holds only a link to it, so that nothing else of the
# host's /usr/include comes into the module's include path. Like the module, it is built without
# exceptions; and without std::filesystem, which wasm32's libc++ lacks.
# The module writes JSON and reads none: the parser's reading of numbers uses errno, which
# Debian's single-threaded wasi-libc defines as a plain global where code built with -matomics
# looks for a thread-local one.
set(quorlane_web_json_include ${CMAKE_BINARY_DIR}/include/nlohmann_json)
file(MAKE_DIRECTORY ${quorlane_web_json_include})
file(CREATE_LINK /usr/include/nlohmann ${quorlane_web_json_include}/nlohmann SYMBOLIC)
add_library(quorlane_web_json INTERFACE)
target_include_directories(quorlane_web_json SYSTEM INTERFACE ${quorlane_web_json_include})
target_compile_definitions(quorlane_web_json INTERFACE JSON_NOEXCEPTION JSON_HAS_FILESYSTEM=0
                                                     JSON_HAS_EXPERIMENTAL_FILESYSTEM=0)
target_compile_options(quorlane_web_json INTERFACE -fno-exceptions)
# The name the report's writer links, as in the native build.
add_library(nlohmann_json::nlohmann_json ALIAS quorlane_web_json)

# The machine, the benchmark, the report's writer (src/report builds no more than that here), the
# escaping of shown text (all that src/platform/console builds here) and the web host, from their
# folders' own lists of sources.
foreach(folder machine benchmark report platform/console platform/web)
  add_subdirectory(${CMAKE_SOURCE_DIR}/src/${folder} ${CMAKE_BINARY_DIR}/src/${folder})
endforeach()

# V8 (Chromium, Node) runs a function in its baseline code until it has been busy for a while,
# then compiles it optimised for its later calls; it never replaces the call that is running.
# Were the viewport's steps inlined into the pass's loops, which are entered once, the whole pass
# would run in the baseline code, at about 1.5 times the time. So in the workload only what is
# declared inline is inlined: pick_viewport and scatter_points stay functions of their own,
# called for each of the 72,000 viewports, and optimised after the first few. A source's
# properties belong to one directory: this one is set where the benchmark's library is made.
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/benchmark/workload.cpp
             TARGET_DIRECTORY quorlane_benchmark APPEND PROPERTY COMPILE_OPTIONS
             -finline-hint-functions)

# The series (pass_series.cpp) and the statistics grow vectors and strings, which may throw;
# built without exceptions, as Debian's wasm32 libc++ is, a failed allocation ends the module.
target_compile_options(quorlane_benchmark PRIVATE -fno-exceptions)

# The build's facts for the report, as the native build tells them (build_info.h).
include(${CMAKE_SOURCE_DIR}/cmake/build_facts.cmake)
quorlane_build_info_header(quorlane_web_host ${quorlane_web_compile_options})

# Its refusal of arguments escapes them for the message as the native program does; like
# Debian's wasm32 libc++, that text is built without exceptions.
target_compile_options(quorlane_shown_text PRIVATE -fno-exceptions)
add_executable(quorlane src/app/web_main.cpp)
target_compile_options(quorlane PRIVATE -fno-exceptions)
target_link_libraries(quorlane PRIVATE quorlane_web_host quorlane_shown_text)
set_target_properties(quorlane PROPERTIES QUORLANE_MACHINE_HOST quorlane_web_host)

# The machine's forced arithmetic faults on the web host, one case per start (tests/web).
add_executable(quorlane_forced_faults tests/web/forced_fault_runner.cpp)
target_include_directories(quorlane_forced_faults PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(quorlane_forced_faults PRIVATE quorlane_benchmark)
set_target_properties(quorlane_forced_faults PROPERTIES QUORLANE_MACHINE_HOST quorlane_web_host)

# The site that the page is served from: the page's files, the two modules, and the WASI shim
# that the page's worker runs them with (from web/node_modules: npm ci in web/). It is put
# together in a folder beside it and then put in its place whole, so that it never holds the
# files of two builds.
set(QUORLANE_SITE_DIR ${CMAKE_BINARY_DIR}/site CACHE PATH "Where the site is put together")
set(quorlane_page_files index.html module_host.js page.js worker.js)
list(TRANSFORM quorlane_page_files PREPEND ${CMAKE_SOURCE_DIR}/web/site/)
set(quorlane_wasi_shim ${CMAKE_SOURCE_DIR}/web/node_modules/@bjorn3/browser_wasi_shim)
if(NOT EXISTS ${quorlane_wasi_shim}/package.json)
  message(FATAL_ERROR "The site needs the WASI shim of web/node_modules: run "
                      "'npm ci --no-audit --no-fund' in web/ first")
endif()
set(quorlane_site_next ${QUORLANE_SITE_DIR}.next)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${quorlane_site_next}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${quorlane_site_next}
  COMMAND ${CMAKE_COMMAND} -E copy ${quorlane_page_files} $<TARGET_FILE:quorlane>
          $<TARGET_FILE:quorlane_forced_faults> ${quorlane_site_next}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${quorlane_wasi_shim}/dist
          ${quorlane_site_next}/wasi_shim
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${QUORLANE_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E rename ${quorlane_site_next} ${QUORLANE_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS ${quorlane_page_files} quorlane quorlane_forced_faults
          ${quorlane_wasi_shim}/package.json
  COMMENT "Putting the site together in ${QUORLANE_SITE_DIR}" VERBATIM)
add_custom_target(quorlane_site ALL DEPENDS ${CMAKE_BINARY_DIR}/site.stamp)
