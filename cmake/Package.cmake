# The Debian package (tools/package.sh): the install rules under /usr, made by
# CPack's DEB generator. What the program links is found by dpkg-shlibdeps;
# what it loads while running is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quvera)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Quvera)
set(CPACK_PACKAGE_CONTACT "Quvera <suporte@quvera.com.br>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "first assessment of a company's occupational hazards (NR-15, NR-16)")
set(CPACK_PACKAGE_DESCRIPTION "Quvera guides a safety consultant through a first assessment of a
company's occupational hazards under the Brazilian regulations NR-15
(insalubridade) and NR-16 (periculosidade): the company's record, fifteen
screening questions, a questionnaire for each hazard found, each hazard
graded, and a report printed, or saved as PDF/A and signed with an
ICP-Brasil certificate (a file or a card).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Loaded while running, not linked: the report's fonts (Arial's metrics), Qt's
# own texts in Portuguese, the X11 platform and SVG plugins, and p11-kit's
# proxy, which reaches every configured token.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, qt6-translations-l10n, qt6-qpa-plugins, libqt6svg6, p11-kit, p11-kit-modules")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, pcscd")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "opensc, printer-driver-cups-pdf")
include(CPack)
