// The program's icon and the faces of the slot buttons, drawn rather than loaded from bitmaps.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace sonivale {

QIcon ProgramIcon();

// The face of slot button `slot` (0 to 3), normal or selected.
QPixmap SlotButtonFace(int slot, bool selected, QSize size);

} // namespace sonivale
