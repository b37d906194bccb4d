// Message boxes on a panel without window decorations: the title is a band inside the box, the buttons
// carry words only, and the answer is the button pressed.

#include "ui/message_box_dialog.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace rollterm;
using namespace rollterm::ui;

namespace {

QStringList captions(const MessageBoxDialog& d) {
    QStringList c;
    for (const QPushButton* b : d.buttons())
        c << b->text();
    return c;
}

} // namespace

TEST(MessageBoxDialog, TheTitleIsDrawnInsideTheBoxAndButtonsCarryNoPicture) {
    struct Case {
        MessageBox box;
        QStringList buttons;
        bool icon;
    };
    const std::vector<Case> cases = {
        {texts::serverError(), {QStringLiteral("OK")}, true},
        {{QStringLiteral("Save"), QStringLiteral("저장\r\n\r\nSaved"), BoxIcon::Information, BoxButtons::Ok},
         {QStringLiteral("OK")},
         true},
        {{QStringLiteral("Warning"), QStringLiteral("경고"), BoxIcon::Warning, BoxButtons::Ok},
         {QStringLiteral("OK")},
         true},
        {{QStringLiteral("Delete"), QStringLiteral("삭제하시겠습니까?"), BoxIcon::Question,
          BoxButtons::YesNo},
         {QStringLiteral("Yes"), QStringLiteral("No")},
         true},
        {texts::dataManagementError(QStringLiteral("description")), {QStringLiteral("OK")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.title.toStdString());
        MessageBoxDialog d(c.box);
        d.show();
        ASSERT_NE(d.titleBand(), nullptr);
        EXPECT_TRUE(d.titleBand()->isVisible());
        EXPECT_EQ(d.titleBand()->text(), c.box.title);
        EXPECT_EQ(d.windowTitle(), c.box.title);
        EXPECT_EQ(d.textLabel()->text(),
                  QString(c.box.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        EXPECT_EQ(captions(d), c.buttons);
        for (const QPushButton* b : d.buttons()) {
            EXPECT_TRUE(b->icon().isNull()) << b->text().toStdString();
            EXPECT_GE(b->height(), 48) << "touch-sized";
        }
        const auto* icon = d.findChild<QLabel*>(QStringLiteral("MessageBoxIcon"));
        ASSERT_EQ(icon != nullptr, c.icon);
        // The band lies above the text, inside the box.
        EXPECT_LT(d.titleBand()->geometry().bottom(), d.textLabel()->geometry().top());
        EXPECT_TRUE(d.rect().contains(d.titleBand()->geometry()));
    }
}

TEST(MessageBoxDialog, ABoxWithoutATitleOfItsOwnHasNoBandNorIcon) {
    MessageBoxDialog d(
        {QString(), QStringLiteral("단번이 존재하지 않습니다!"), BoxIcon::None, BoxButtons::Ok});
    d.show();
    EXPECT_EQ(d.titleBand(), nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("MessageBoxTitle")), nullptr);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("MessageBoxIcon")), nullptr);
    EXPECT_EQ(captions(d), QStringList{QStringLiteral("OK")});
}

TEST(MessageBoxDialog, TheAnswerIsTheButtonPressedAndDismissingAQuestionIsNo) {
    const MessageBox question{QStringLiteral("Question"), QStringLiteral("?"), BoxIcon::Question,
                              BoxButtons::YesNo};
    for (const auto& [button, expected] :
         std::vector<std::pair<QString, BoxAnswer>>{{QStringLiteral("Yes"), BoxAnswer::Yes},
                                                    {QStringLiteral("No"), BoxAnswer::No},
                                                    {QString(), BoxAnswer::No}}) {
        SCOPED_TRACE(button.toStdString());
        MessageBoxDialog d(question);
        d.show();
        if (button.isEmpty())
            d.reject();
        else
            d.findChild<QPushButton*>(button)->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.answer(), expected);
    }
    MessageBoxDialog ok(texts::serverError());
    ok.show();
    ok.reject();
    EXPECT_EQ(ok.answer(), BoxAnswer::Ok);
}
