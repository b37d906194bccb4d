// rollterm-terminal-bench: the operator's actions on a plant with years of roll history, through the main
// window's logic on the embedded engine: section, machine (the board), take-up (the roll number), and the
// save from BTNSAVE to the commit (the label window is left out: it waits three seconds by design).
//   rollterm-terminal-bench [--database FILE] [--years N] [--runs N]

#include "bench_plant.h"
#include "frame/message_service.h"
#include "terminal/frmfac.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace rollterm;

namespace {

QTextStream out(stdout);

// The plant's moment of the benchmark: the generated history ends on this production date.
class FixedClock final : public Clock {
  public:
    QDateTime now() const override { return bench::benchMoment(); }
    void waitSeconds(float) override {}
};

class CountingMessages final : public MessageService {
  public:
    BoxAnswer show(const MessageBox& box) override {
        ++shown;
        last = box.text;
        return BoxAnswer::Yes;
    }
    int shown = 0;
    QString last;
};

class WidthByCharacters final : public TextMeasurer {
  public:
    int widthTwips(const QString& text, double, bool) const override {
        return static_cast<int>(text.size()) * 100;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class F> double millis(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    const bench::PlantOptions plant;
    const QCommandLineOption runs(QStringLiteral("runs"), QStringLiteral("Saves to time (at most 60)."),
                                  QStringLiteral("N"), QStringLiteral("41"));
    p.addOptions({plant.database, plant.years, runs});
    p.process(app);

    FixedClock clock;
    const QString file = p.value(plant.database);
    if (!bench::ensureBenchPlant(file, p.value(plant.years).toInt(), out)) return 1;
    DatabaseOptions o;
    o.file = file;
    ConnectionProvider provider(o);
    if (!provider.Open()) {
        out << "cannot open: " << provider.lastError() << '\n';
        return 1;
    }
    CountingMessages messages;
    WidthByCharacters measurer;
    RollLabelFields labels;
    TerminalSettings settings;
    TerminalServices services{clock, messages, provider, measurer, settings, labels};
    services.localAddress = [] { return QStringLiteral("10.0.0.150"); };
    FRMFAC f(services);
    f.Form_Load();
    f.Form_Activate();
    f.Timer1_Timer();
    FrmfacView& v = f.view();

    const int n = std::clamp(p.value(runs).toInt(), 1, 60);
    std::vector<double> section, board, takeUp, save;
    int saved = 0;
    for (int r = 0; r < n; ++r) {
        section.push_back(millis([&] { f.BTN_S_Click(1); }));
        // A different machine of the section each time, so each keeps under its 99 roll numbers of a date.
        std::vector<int> buttons;
        for (int i = 1; i <= 60; ++i)
            if (v.BTN_HO[i]->visible) buttons.push_back(i);
        if (buttons.empty()) {
            out << "section 1 has no machine\n";
            return 1;
        }
        const int button = buttons[r % buttons.size()];
        board.push_back(millis([&] { f.BTN_HO_Click(button); }));
        int slot = 0;
        for (int i = 1; i <= 5 && !slot; ++i)
            if (v.SPORD[i]->visible && v.BTNORD[i]->background != kOrderAlert) slot = i;
        if (!slot) continue;
        takeUp.push_back(millis([&] { f.BTNORD_Click(slot); }));
        if (!v.SP4->visible) continue;
        v.LBLWEIGHT->caption = QStringLiteral("18.4kg");
        const int before = messages.shown;
        save.push_back(millis([&] { f.BTNSAVE_Click(); }));
        saved += messages.shown == before ? 1 : 0;
    }
    out << "plant " << file << ", " << saved << " rolls saved of " << save.size() << " tries\n";
    out << "median ms: section " << median(section) << ", machine (board) " << median(board)
        << ", take-up (roll number) " << median(takeUp) << ", BTNSAVE to commit " << median(save) << '\n';
    if (saved < static_cast<int>(save.size())) out << "last message: " << messages.last << '\n';
    return 0;
}
