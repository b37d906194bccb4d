#include "ui/qt_message_service.h"

#include "ui/message_box_dialog.h"
#include "ui/view_binder.h"

#include <QApplication>

namespace rollterm::ui {

BoxAnswer QtMessageService::show(const MessageBox& box) {
    ViewBinder::syncAll();
    MessageBoxDialog dialog(box, QApplication::activeWindow());
    dialog.exec();
    return dialog.answer();
}

} // namespace rollterm::ui
