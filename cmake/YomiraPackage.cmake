# The Debian package of an installed tree: cpack -G DEB in a Release build.
# A placeholder on a reserved domain: whoever publishes the package puts their own address here
# (or passes -DYOMIRA_MAINTAINER=...).
set(YOMIRA_MAINTAINER "Yomira maintainers <maintainers@users.noreply.c-seed-88e24366.example>"
  CACHE STRING "The package's maintainer, name and address")
set(CPACK_PACKAGE_NAME "yomira")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Yomira developers")
set(CPACK_PACKAGE_CONTACT "${YOMIRA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vertical-writing reader for Japanese e-texts")
# Lines of the long description stay within 80 columns.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Yomira typesets Japanese e-texts in the notation of the public e-text\n"
    "library (ruby, annotations, page breaks, emphasis marks, kanbun reading\n"
    "marks) in vertical writing with kinsoku, and turns the pages right to left.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "text")
set(CPACK_STRIP_FILES ON)
# Dependencies come from the linked shared libraries; the fonts, Qt's Japanese texts, the
# page-turn sound's library (opened at run time) and xdg-open (which opens the document,
# its folder and the guide with the desktop's programs) are recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipaexfont, qt6-translations-l10n, libsdl2-2.0-0, xdg-utils")

# /usr/share/doc/yomira: the copyright (the project's licence, the sample's public-domain
# note) and the changelog, compressed as Debian wants it.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE _yomira_licence)
string(STRIP "${_yomira_licence}" _yomira_licence)
string(REGEX REPLACE "\n\n" "\n.\n" _yomira_licence "${_yomira_licence}")
string(REGEX REPLACE "\n" "\n " YOMIRA_LICENSE_TEXT " ${_yomira_licence}")
configure_file(${CMAKE_SOURCE_DIR}/resources/package/copyright.in ${CMAKE_BINARY_DIR}/package/copyright @ONLY)
add_custom_target(package_changelog
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
    -DIN=${CMAKE_SOURCE_DIR}/resources/package/changelog.in -DOUT=${CMAKE_BINARY_DIR}/package/changelog
    -DPROJECT_VERSION=${PROJECT_VERSION} "-DYOMIRA_MAINTAINER=${YOMIRA_MAINTAINER}"
    -P ${CMAKE_SOURCE_DIR}/cmake/YomiraChangelog.cmake
  BYPRODUCTS ${CMAKE_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND sh -c "gzip -9nc changelog > changelog.gz"
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/package
  DEPENDS ${CMAKE_BINARY_DIR}/package/changelog
  VERBATIM)
add_custom_target(package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_dependencies(package_docs package_changelog)
set(_yomira_docdir ${CMAKE_INSTALL_DATADIR}/doc/yomira)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${_yomira_docdir})
include(CPack)
