# Compiler settings shared by every target of the project.
add_library(qf_options INTERFACE)
# The warnings every build shows; CI turns them into errors (QF_WERROR=ON).
target_compile_options(qf_options INTERFACE -Wall -Wextra -Wshadow)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 takes libstdc++'s own string concatenation for overlapping
  # copies (GCC bug 105651); the warning says nothing of this code there.
  target_compile_options(qf_options INTERFACE -Wno-restrict)
  # Its optimiser also takes a byte vector's insert of a few elements for a
  # copy past their end; the warning stays shown but does not fail the build.
  target_compile_options(qf_options INTERFACE -Wno-error=array-bounds)
endif()
if(QF_WERROR)
  target_compile_options(qf_options INTERFACE -Werror)
endif()
target_include_directories(qf_options INTERFACE ${PROJECT_SOURCE_DIR})

if(QF_SANITIZE)
  # LeakSanitizer comes with AddressSanitizer on Linux. Undefined behaviour
  # must fail the test that triggers it, not just print a line.
  set(QF_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all
      -fno-omit-frame-pointer)
  target_compile_options(qf_options INTERFACE ${QF_SANITIZER_FLAGS})
  target_link_options(qf_options INTERFACE ${QF_SANITIZER_FLAGS})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # On code the sanitizers instrument, GCC's analysis of uninitialised
    # reads finds some that are none (in libstdc++'s regex compiler), as its
    # manual warns; the warning stays shown but does not fail the build.
    target_compile_options(qf_options INTERFACE -Wno-error=maybe-uninitialized)
  endif()
endif()

if(QF_FUZZ)
  target_compile_options(qf_options INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  target_link_options(qf_options INTERFACE -fsanitize=address,undefined)
endif()

# One static library per source folder; every .cpp below the folder belongs to it,
# so adding a unit needs no change here.
function(qf_add_folder_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own is a library of its own
  # (platform/gtk: only the program and its display tests link GTK).
  file(GLOB_RECURSE nested CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(folder ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${folder}/")
  endforeach()
  if(NOT sources)
    # A folder whose first unit is still to come links as nothing.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qf_options ${ARGN})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC qf_options ${ARGN})
endfunction()

# One GoogleTest executable per test folder, registered with ctest. The
# folder's own files only: a subfolder (display/, ...) is an executable of
# its own. Its name is the folder's path, so a test's folder tells its
# executable: tests/platform/gdi is test_platform_gdi.
function(qf_add_test_area name dir)
  string(REPLACE "/" "_" expected "test_${dir}")
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "The tests of ${dir} build ${expected}, not ${name}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QF_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
  # tests/TestLabels.cmake.in labels the tests of every area by their names.
  set_property(GLOBAL APPEND PROPERTY QF_TEST_AREAS ${name})
endfunction()
