#pragma once
// What the benchmarks put around the terminal's logic in place of a panel: a clock standing at one moment,
// message boxes that answer Yes and count, captions measured by their length, code finders closed unchosen.

#include "bench_plant.h"
#include "frame/clock.h"
#include "frame/message_service.h"
#include "reqlog/code_finder.h"
#include "terminal/frmfac.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace rollterm::bench {

class FixedClock final : public Clock {
  public:
    explicit FixedClock(QDateTime at = benchMoment()) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void waitSeconds(float) override {}

  private:
    QDateTime at_;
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

// A code finder's list the operator closes without a choice.
struct NoCodeFinder final : CodeFinderPopup {
    std::optional<CodeFinderRow> ShowList(CodeFinderList&) override { return std::nullopt; }
};

// The main window's logic on `provider` as a panel starts it (loaded, shown, its clock run once), with the
// doubles above around it.
class BenchTerminal {
  public:
    explicit BenchTerminal(ConnectionProvider& provider)
        : services_{clock, messages, provider, measurer_, settings_, labels_} {
        services_.localAddress = [] { return QStringLiteral("10.0.0.150"); };
        window = std::make_unique<FRMFAC>(services_);
        window->Form_Load();
        window->Form_Activate();
        window->Timer1_Timer();
    }
    FixedClock clock;
    CountingMessages messages;

  private:
    WidthByCharacters measurer_;
    RollLabelFields labels_;
    TerminalSettings settings_;
    TerminalServices services_;

  public:
    std::unique_ptr<FRMFAC> window;
};

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace rollterm::bench
