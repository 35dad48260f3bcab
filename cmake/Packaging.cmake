# Installation in the Debian layout and the .deb package (cpack -G DEB): the two programs, the
# desktop entry with its icon at the hicolor theme's usual sizes, the AppStream metainfo, the
# computer-wide settings file, and the Debian copyright and changelog.
include(GNUInstallDirs)

set(OCENKI_APP_ID ru.zeltava.ocenki)
set(OCENKI_RELEASE_DATE 2026-12-12)

install(TARGETS ocenki ocenki-db RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${OCENKI_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(packaging/${OCENKI_APP_ID}.metainfo.xml.in ${CMAKE_BINARY_DIR}/packaging/${OCENKI_APP_ID}.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${OCENKI_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
    install(FILES resources/app-icon/${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${OCENKI_APP_ID}.png)
endforeach()
# /etc/ocenki/ocenki.ini under /usr; under another prefix, its own etc.
install(FILES packaging/ocenki.ini DESTINATION ${CMAKE_INSTALL_FULL_SYSCONFDIR}/ocenki)

set(doc ${CMAKE_INSTALL_DATADIR}/doc/ocenki)
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
                   DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION ${doc})
# The guide: its pages, and the pictures of the windows the test suite makes (help_test).
install(FILES ${help_pages} DESTINATION ${doc})
install(DIRECTORY ${CMAKE_BINARY_DIR}/help/images DESTINATION ${doc} OPTIONAL)
foreach(page ocenki ocenki-db)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
                       COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/${page}.1 > ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz
                       DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${page}.1)
    list(APPEND manual_pages ${CMAKE_BINARY_DIR}/packaging/${page}.1.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${manual_pages})
install(FILES ${manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ocenki)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Служба разработки системы оценивания <ocenki@zeltava.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "registration and assessment of pupils' individual projects")
# The synopsis is the summary above; this is the body under it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "A desktop program for school staff (in Russian): tutors register their pupils'\n"
       "individual projects and assess them on 27 criteria, two experts assess each\n"
       "project on 10 criteria, and heads read a summary report with sums, means and a\n"
       "grade, filter it and hand it to a spreadsheet. The data is kept in one\n"
       "encrypted database file shared by several computers, or on a PostgreSQL server.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded by Qt at run time, so no library link shows them: the window system's plugin, Russian
# texts on standard buttons, the Tahoma font the windows use, the desktop's way to open a workbook.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-wine, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sqlcipher, postgresql-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
