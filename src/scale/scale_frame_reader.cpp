#include "scale/scale_frame_reader.h"

namespace rollterm {

namespace {
constexpr char kCr = 13;
const QString kKg = QStringLiteral("kg");
constexpr qsizetype kWeightLength = 10;
} // namespace

QString trimBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString ScaleFrameReader::weightText(const QString& collected) {
    QString text = trimBlanks(collected);
    const qsizetype at = text.indexOf(kKg);
    if (at >= 0) text.truncate(at + kKg.size());
    return trimBlanks(text.right(kWeightLength));
}

void ScaleFrameReader::append(QChar c) {
    if (buffer_.size() >= kBufferCap) {
        // A "kg" already collected decides the next reading: the new byte cannot change it.
        if (buffer_.contains(kKg)) return;
        // No "kg" yet: only the newest characters can still belong to a reading.
        buffer_.remove(0, buffer_.size() - kBufferCap + 1);
    }
    buffer_.append(c);
}

ScaleFrameReader::Step ScaleFrameReader::takeByte(char byte, qint64 stillWaiting, bool correctionPanelShown) {
    if (byte != kCr) {
        // The port delivers raw bytes; each becomes one character (line feeds and blanks included).
        append(QChar(char16_t(static_cast<uchar>(byte))));
        return {};
    }
    // More than the single LF of a CR LF still waiting: the next line joins this one.
    if (stillWaiting > 1) return {};
    if (correctionPanelShown || !buffer_.contains(kKg)) return {};
    Step step;
    step.weight = weightText(buffer_);
    step.endHandler = true;
    buffer_.clear();
    return step;
}

} // namespace rollterm
