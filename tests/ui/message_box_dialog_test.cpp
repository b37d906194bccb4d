// Message boxes on a panel without window decorations: the title is a band inside the box, the buttons
// carry words only, and the answer is the button pressed.

#include "ui/message_box_dialog.h"
#include "ui/qt_message_service.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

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

// Enter (or a tap that lands on the default) takes the default button: a question that destroys data must
// take No that way, every other question Yes.
TEST(MessageBoxDialog, EnterTakesTheQuestionsDefaultButton) {
    for (const BoxAnswer preset : {BoxAnswer::Yes, BoxAnswer::No}) {
        SCOPED_TRACE(preset == BoxAnswer::Yes ? "Yes" : "No");
        MessageBoxDialog d(MessageBox{QStringLiteral("Delete"), QStringLiteral("?"), BoxIcon::Warning,
                                      BoxButtons::YesNo, preset});
        d.show();
        QTest::keyClick(&d, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.answer(), preset);
    }
}

// A box stands on the terminal's own window: parented to it, centred on it, never a window of its own that
// a kiosk compositor would stretch over the whole screen.
TEST(QtMessageService, ABoxIsParentedToTheTerminalsWindowWhenNoWindowIsActive) {
    QWidget terminal;
    terminal.setGeometry(100, 50, 1024, 768);
    terminal.show();
    QtMessageService service;
    service.setHostWindow(&terminal);
    QWidget* parentSeen = nullptr;
    QRect boxRect;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parentSeen = box->parentWidget();
        boxRect = box->frameGeometry();
        box->reject();
    });
    // Nothing is the active window on the offscreen platform, as right after another box closed.
    QApplication::setActiveWindow(nullptr);
    service.show(texts::serverError());
    EXPECT_EQ(parentSeen, &terminal);
    EXPECT_LE(std::abs(boxRect.center().x() - terminal.geometry().center().x()), 2);
    EXPECT_LE(std::abs(boxRect.center().y() - terminal.geometry().center().y()), 2);
}

// Before the terminal's window exists (a start-up failure), the box stands on a full-screen backdrop of its
// own rather than alone.
TEST(QtMessageService, AStartUpBoxHasABackdropForItsParent) {
    QtMessageService service;
    QWidget* parentSeen = nullptr;
    QTimer::singleShot(0, [&] {
        auto* box = dynamic_cast<MessageBoxDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        parentSeen = box->parentWidget();
        box->reject();
    });
    service.show(texts::serverError());
    ASSERT_NE(parentSeen, nullptr);
    EXPECT_TRUE(parentSeen->isWindow());
}
