# The Debian package (scripts/package.sh): CPack's DEB generator over the same
# install rules as `cmake --install`, so both carry one list of files. The files
# Debian asks of every package (copyright, changelog) are install rules too.

set(PENKO_MAINTAINER "PENKO maintainers <maintainers@users.noreply.c-seed-1fc48ae8.example>"
    CACHE STRING "The package's Maintainer field and changelog signature")

# The changelog's entry is dated when the build folder is configured.
string(TIMESTAMP PENKO_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(dist/debian/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
install(FILES dist/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# gzip -n: no name or time stamp in the header, so equal files give equal bytes.
install(CODE "execute_process(COMMAND gzip -9nf -k \"${PROJECT_BINARY_DIR}/changelog\" COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME penko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # penko_<version>_<arch>.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PENKO_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so shlibdeps cannot see them: the face every card is
# printed in, and Qt's platform plugins (xcb) without which no window opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-qpa-plugins")
# Qt's Japanese dialogs, and the postal-code dictionary's place names.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, skkdic-extra")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "prints entry postcards for Japanese prize competitions (懸賞応募はがき)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "PENKO takes a competition notice (懸賞), pasted into its window or read
from a data file, fills in the organiser's postal code and address, the
answer and the prize wished for, and prints both sides of a Japanese
postcard: the address side and the message side with the sender's own
particulars. Every card sent is recorded in a history file.

懸賞の告知文を貼り付けるかデータファイルから読み込むと、
主催者の郵便番号・住所、答え、希望賞品を取り出して、
はがきの表（宛名）と裏（応募内容と差出人）を印刷します。
送った応募は履歴ファイルに記録されます。")

include(CPack)
