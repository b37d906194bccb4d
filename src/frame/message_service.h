#pragma once
// Modal message boxes shown by the logic. The real service shows them on screen; tests record them and answer
// questions from a script.

#include <QString>

namespace rollterm {

enum class BoxIcon { None, Information, Warning, Error, Question };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

struct MessageBox {
    QString title; // empty: the program's own title
    QString text;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
    // A question whose Yes destroys or changes stored data has No as the button a stray tap or Enter takes.
    BoxAnswer defaultAnswer = BoxAnswer::Yes;
    friend bool operator==(const MessageBox&, const MessageBox&) = default;
};

class MessageService {
  public:
    virtual ~MessageService() = default;
    virtual BoxAnswer show(const MessageBox& box) = 0;

    BoxAnswer ok(const QString& title, const QString& text, BoxIcon icon) {
        return show({title, text, icon, BoxButtons::Ok});
    }
    bool askYes(const QString& title, const QString& text, BoxIcon icon = BoxIcon::Question) {
        return show({title, text, icon, BoxButtons::YesNo}) == BoxAnswer::Yes;
    }
    // The same question with No as the default button.
    bool askYesDefaultNo(const QString& title, const QString& text, BoxIcon icon = BoxIcon::Question) {
        return show({title, text, icon, BoxButtons::YesNo, BoxAnswer::No}) == BoxAnswer::Yes;
    }
};

// Texts shared by several windows.
namespace texts {
inline const QString crlf = QStringLiteral("\r\n");
// The main window's messages: the Korean line, an empty line and the English line.
inline QString bilingual(const QString& korean, const QString& english) {
    return korean + crlf + crlf + english;
}
// The "Server Error" box shown when a query cannot be run.
inline MessageBox serverError() {
    return {QStringLiteral("Server Error"),
            QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     ") + crlf +
                crlf + QStringLiteral("Server not connected, please contact the administrator     "),
            BoxIcon::Error, BoxButtons::Ok};
}
// A value holds a character the database cannot store as written (a NUL, half of a surrogate pair, as a
// damaged barcode or list entry may give): nothing was sent; the action's own title.
inline MessageBox badValue(const QString& title) {
    return {title,
            bilingual(QStringLiteral("저장할 수 없는 문자가 들어 있습니다. 다시 입력하여 주십시오.     "),
                      QStringLiteral(
                          "The entry holds a character that cannot be stored. Please enter it again.     ")),
            BoxIcon::Warning, BoxButtons::Ok};
}
// The general error trap: the error's description under the title "자료 관리".
inline MessageBox dataManagementError(const QString& description) {
    return {QStringLiteral("자료 관리"), description, BoxIcon::Warning, BoxButtons::Ok};
}
} // namespace texts

} // namespace rollterm
