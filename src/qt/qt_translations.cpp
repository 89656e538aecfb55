#include "qt/qt_translations.h"

#include <QLibraryInfo>

namespace penko {

std::unique_ptr<QTranslator> installJapaneseQtTranslation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace penko
