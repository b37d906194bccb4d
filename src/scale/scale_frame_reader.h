#pragma once
// Turns the scale's bytes into the weight text, one byte at a time, as the receive event reads them.
//
// Every byte but CR is collected. A CR ends a reading only when at most one byte is still waiting (a single
// LF after the CR does not hold the reading back), the correction panel is not on screen and the collection
// holds "kg": then the text up to the first "kg" gives the weight (its last ten characters, blanks trimmed)
// and the collection starts afresh. Otherwise the collection keeps growing, so the oldest "kg" reading wins.

#include <QString>

#include <optional>

namespace rollterm {

class ScaleFrameReader {
  public:
    // Most characters the collection keeps. Past it nothing that could change a reading is lost: once the
    // collection holds "kg" only the text before that "kg" matters, so later bytes are dropped; without "kg"
    // only its tail can still become part of a reading, so the oldest characters are dropped.
    static constexpr qsizetype kBufferCap = 1024;

    struct Step {
        bool endHandler = false;       // the receive event ends here, even with bytes still waiting
        std::optional<QString> weight; // the new caption of LBLWEIGHT, when this byte completed a reading
    };

    // One turn of the receive loop for the byte just read; `stillWaiting` is the count of bytes waiting in
    // the port after it was read; `correctionPanelShown` is true while SPUP is on screen.
    Step takeByte(char byte, qint64 stillWaiting, bool correctionPanelShown);

    // ScaleFrameBuffer: the characters received since the last weight was taken.
    const QString& buffer() const { return buffer_; }

    // The weight text of a collection holding "kg": blanks trimmed, cut after the first "kg", the last ten
    // characters, blanks trimmed again.
    static QString weightText(const QString& collected);

  private:
    void append(QChar c);
    QString buffer_;
};

// Removes leading and trailing blanks (spaces only: a line feed is kept, as the scale line holds it).
QString trimBlanks(const QString& text);

} // namespace rollterm
