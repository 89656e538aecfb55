// The program's icon: a postcard with the red postal-code boxes. The same
// image is installed for the desktop menu from dist/.
#include <QIcon>
#include <QPixmap>

#include "penko.xpm"
#include "qt/qt_main_window.h"

namespace penko {

QIcon appIcon() { return QIcon(QPixmap(penko_xpm)); }

} // namespace penko
