# What the Debian package installs beyond the programs, data and help, and how CPack
# builds it (scripts/package.sh runs cpack in the normal build tree).

# Manual pages and the changelog go in compressed, as Debian's policy asks.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(QUENTARO_DIST_OUT ${CMAKE_BINARY_DIR}/dist)
set(QUENTARO_DIST_FILES)
foreach(page quentaro quentaro-cli quentaro-emulator)
    set(out ${QUENTARO_DIST_OUT}/${page}.1.gz)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${QUENTARO_DIST_OUT}
        COMMAND sh -c "${GZIP_PROGRAM} -9n < \"$0\" > \"$1\"" ${CMAKE_CURRENT_LIST_DIR}/man/${page}.1 ${out}
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/${page}.1
        VERBATIM)
    list(APPEND QUENTARO_DIST_FILES ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(
    OUTPUT ${QUENTARO_DIST_OUT}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QUENTARO_DIST_OUT}
    COMMAND sh -c "${GZIP_PROGRAM} -9n < \"$0\" > \"$1\"" ${CMAKE_CURRENT_LIST_DIR}/changelog ${QUENTARO_DIST_OUT}/changelog.gz
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
    VERBATIM)
list(APPEND QUENTARO_DIST_FILES ${QUENTARO_DIST_OUT}/changelog.gz)
add_custom_target(quentaro_dist ALL DEPENDS ${QUENTARO_DIST_FILES})

install(FILES ${QUENTARO_DIST_OUT}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quentaro)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/completion/quentaro-cli
    DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quentaro)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/com.halvex.quentaro.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quentaro)
set(CPACK_PACKAGE_VENDOR Halvex)
set(CPACK_PACKAGE_CONTACT "Halvex <support@halvex.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration editor for OVRIN EAS encoder/decoders")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Quentaro edits the whole configuration of an OVRIN unit, the Emergency
Alert System encoder/decoder that broadcast and cable stations run under
FCC Part 11. It works on a byte-exact image of the unit's 8192-byte
configuration memory (a .qsf settings file) and shows every setting on
fifteen pages. It fetches the settings from a unit and sends them back over
a serial line or a USB serial adapter, compares a file with a unit, sets the
unit's clock, and shows and prints a report of every setting.
.
The package also holds quentaro-cli, which checks, reports, compares and
transfers settings files from scripts and cron, and quentaro-emulator, which
answers like a unit on a pseudo-terminal for trials without one.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Plugins Qt loads at run time, which the libraries' dependencies do not name: the X11
# platform for the window and SQLite for the help's index.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
