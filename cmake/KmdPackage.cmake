# The Debian package, made by `cpack` in the build tree (scripts/package):
# exactly what the install rules install, under /usr, binaries stripped.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KMD_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${KMD_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor of the Russian monster descriptions of the game KELVA")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # monster-editor_0.15_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KMD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# A native package: its changelog is share/doc/monster-editor/changelog.gz.
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# The libraries the programs link come from dpkg-shlibdeps; the platform
# plugin that opens the window comes with libqt6gui6; Qt's Russian button
# texts and the Russian dictionary are found at run time, so no linker sees
# them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, hunspell-ru, fonts-dejavu-extra")
# The synopsis is the summary above; CPack indents these paragraphs as the
# long description, in English and in Russian.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A desktop editor in which a translator writes the Russian descriptions of
the 415 monsters of the roguelike game ADOM for its Russian release, KELVA.
It reads the English names and descriptions from the game's ADOM.exe and
the Russian names from KELVA.exe, and saves the translation to a small
binary file. The package also holds kmd, its command-line companion, which
prints the catalogue and translation files as JSON and writes them back.

Редактор, в котором переводчик пишет русские описания 415 монстров игры
ADOM для её русского издания KELVA. Английские названия и описания он
читает из ADOM.exe, русские названия из KELVA.exe, а перевод сохраняет в
небольшой двоичный файл. В пакете есть и kmd, спутник редактора для
командной строки: он выводит каталог и файлы перевода в JSON и записывает
их обратно.")

include(CPack)
