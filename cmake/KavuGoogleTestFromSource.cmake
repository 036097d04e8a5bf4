# GoogleTest built from a source tree with the project's compiler (the cross compiler of the
# `windows` preset), from the sources Debian's googletest package installs in
# /usr/src/googletest. It gives the targets GTest::gtest and GTest::gtest_main that
# find_package(GTest) gives on the host.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${KAVU_GTEST_SOURCE_DIR} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
