#pragma once
// A fixture plant for the work after a roll is saved: the shift list, correction and deletion, the pickers,
// order closing and the label reprint. Machine M12 ("12") in section 1, customers 0001 and 0002, worker E001.

#include "labels/direct_label_window.h"
#include "labels/label_backends.h"
#include "terminal_fixture.h"

#include <QDir>
#include <QSqlQuery>

namespace rollterm::testing {

class AfterRoll : public TerminalFixture {
  protected:
    void SetUp() override {
        TerminalFixture::SetUp();
        addSmallPlant();
    }
    FrmfacView& v() { return f->view(); }

    // Section 1, machine M12, then the list of the current shift; boxes from the board are cleared.
    void listCurrentShift() {
        chooseMachine();
        messages.clear();
        statements.clear();
        f->BTNSNOW_Click();
    }
    // Takes up order slot i; a question on the way is answered Yes.
    void takeUp(int i = 1) {
        messages.answer({BoxAnswer::Yes});
        f->BTNORD_Click(i);
        messages.answers.clear();
    }
    // The statements issued since the last clear that change data.
    QStringList writes() const {
        QStringList w;
        for (const QString& s : statements)
            if (s.startsWith(QStringLiteral(" UPDATE")) || s.startsWith(QStringLiteral(" DELETE")) ||
                s.startsWith(QStringLiteral("INSERT")))
                w << s;
        return w;
    }
    // Runs plain SQLite on the plant file (for triggers and bulk data the terminal's dialect does not speak).
    void rawSql(const QString& statement) {
        QSqlQuery q(provider->Connection());
        ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
    }
    // A trigger that makes the database refuse every change of a table.
    void refuseChangesOf(const QString& table, const QString& event = QStringLiteral("UPDATE")) {
        rawSql(QStringLiteral(
                   "CREATE TRIGGER refuse_%1_%2 BEFORE %2 ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                   .arg(table, event));
    }
    // The print window prints to PNG and PDF files in a folder of the fixture.
    void useFileLabelWindow(const QString& printer = {}) {
        labelFolder = dir.filePath(QStringLiteral("labels"));
        fileLabels = std::make_unique<DirectLabelWindow>(
            labels, labelBackendFactory(printer.isNull() ? u"file:" + labelFolder : printer), messages,
            clock);
        labelWindow = fileLabels.get();
        startWindow();
    }
    int labelFiles() const {
        return static_cast<int>(QDir(labelFolder).entryList({QStringLiteral("*.png")}, QDir::Files).size());
    }

    QString labelFolder;
    std::unique_ptr<DirectLabelWindow> fileLabels;
};

inline const QString kServerErrorText =
    QStringLiteral("서버와의 연결이 원활하지 않습니다.  관리자에게 문의 하십시오.     \r\n\r\nServer not "
                   "connected, please contact the administrator     ");

} // namespace rollterm::testing
