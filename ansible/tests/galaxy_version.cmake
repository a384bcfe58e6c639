# Fails when the collection's galaxy.yml names another version than the project's. The file is
# kept in the source tree, not made by the build, so that the collection there stays usable as
# it is (ANSIBLE_COLLECTIONS_PATH, ansible-galaxy collection build).
# Run as: cmake -DGALAXY=<galaxy.yml> -DVERSION=<project version> -P galaxy_version.cmake
file(STRINGS "${GALAXY}" lines REGEX "^version:")
if(NOT lines STREQUAL "version: ${VERSION}")
  message(FATAL_ERROR "${GALAXY} says \"${lines}\"; the project's version (CMakeLists.txt) is ${VERSION}.")
endif()
message(STATUS "${GALAXY} names the project's version ${VERSION}.")
