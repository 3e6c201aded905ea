# Installing and packaging: where the programs go, and the Debian package that
# CPack makes from the install rules (scripts/package.sh, `cpack -G DEB`).

# The installer and its unpacker live in the package's own directory; on the
# PATH, "install" would hide the system's install(1). Debian keeps a
# package's private programs in a directory of its own under /usr/lib.
set(TANGRIM_INSTALL_PKGLIBDIR lib/tangrim)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tangrim-utils)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tangrim utilities")
set(TANGRIM_PACKAGE_MAINTAINER "Tangrim utilities maintainers <maintainers@tangrim.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${TANGRIM_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "utilities of the Tangrim database: fixed-width import, checksums, installer")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "The utility set of the Tangrim desktop database as native programs:\n"
    "fiximp imports fixed-width text files into Tangrim tables, in batch or in\n"
    "its full-screen editor; spectext shows a spec file as text and writes one\n"
    "from a text; KORVE prints the cyclic checksums of files and checks files\n"
    "against such a list; tabread lists a table or writes tables into SQLite;\n"
    "tangrim-install installs Tangrim from its distribution disks.\n"
    "DOS drives map to directories or floppy images through DOS_DRIVES.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

# The programs link system libraries only (ncursesw, libarchive, SQLite,
# the C and C++ runtimes). dpkg-shlibdeps (Debian's dpkg-dev, with `file`) names their
# packages and versions; without it the package lists them by name.
find_program(TANGRIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TANGRIM_FILE_PROGRAM file)
# Drives that are floppy images are read with mtools, when a user names one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mtools")
if(TANGRIM_DPKG_SHLIBDEPS AND TANGRIM_FILE_PROGRAM)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libarchive13, libsqlite3-0")
endif()

# What Debian asks of every package: the copyright in the machine-readable
# format, and (a native package) the Debian changelog, gzip'd.
find_program(TANGRIM_GZIP gzip REQUIRED)
set(TANGRIM_PACKAGE_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_PACKAGE_NAME})
set(changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${TANGRIM_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(tangrim_changelog ALL DEPENDS ${changelog})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog} DESTINATION ${TANGRIM_PACKAGE_DOCDIR})

include(CPack)

# Makes the package from this build tree, installs it into a scratch root
# and runs every installed program there; checks the manual pages and the
# documentation files (and asks lintian, where installed).
if(TANGRIM_TESTS)
  add_test(NAME Package.InstallsIntoScratchRootAndRuns
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check_package.sh ${PROJECT_BINARY_DIR}
            ${PROJECT_VERSION} ${TANGRIM_INSTALL_PKGLIBDIR})
  set_tests_properties(Package.InstallsIntoScratchRootAndRuns PROPERTIES
    SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
