#pragma once
// A ledger of writes in doubt, kept in the terminal's state folder: writes whose commit lost the link to the
// server and whose outcome could not be decided at once. Each entry keeps every value the terminal wrote, so
// that the write can later be settled by the stored rows themselves. The file survives a restart; it is
// written whole each time (see state_file.h).
//
// A damaged ledger file is never thrown away: it is set aside under another name (logged) and a new ledger
// begins, so that IT staff can still read what it held.

#include <QJsonObject>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace rollterm {

// The file of a ledger: a JSON array with one object per entry.
class DoubtLedgerFile {
  public:
    DoubtLedgerFile(QString stateDir, const char* fileName, const char* what);

    // The entries as stored (empty when there is no file). A file that is not an array of objects that
    // `valid` accepts is set aside; nothing when the file exists but cannot be read or set aside.
    std::optional<QList<QJsonObject>> load(const std::function<bool(const QJsonObject&)>& valid) const;
    // False if the file could not be written (logged).
    bool write(const QList<QJsonObject>& entries) const;
    // Logs that `entry` is kept, with the count now in the ledger.
    void logKept(const QString& entry, qsizetype count) const;

    QString path() const { return path_; }

  private:
    QString dir_, path_;
    const char* what_;
};

// A ledger of `Entry`s, each known by its key (a roll number, a work order): an entry added under a key
// already kept replaces it. `Entry` provides `QJsonObject toJson() const`, `static std::optional<Entry>
// fromJson(const QJsonObject&)` (nothing when a value the terminal writes is missing), `QString key() const`
// and `QString describe() const` (for the log).
template <class Entry>
class DoubtLedger {
  public:
    DoubtLedger(QString stateDir, const char* fileName, const char* what)
        : file_(std::move(stateDir), fileName, what) {}

    // The entries, oldest first; the file is read each time (it is small).
    QList<Entry> entries() const { return load().value_or(QList<Entry>()); }
    qsizetype count() const { return entries().size(); }

    // Keeps an entry. False if the file could not be written (logged); a ledger that cannot be read is never
    // written over: the entries it holds would be lost.
    bool add(const Entry& entry) {
        std::optional<QList<Entry>> held = load();
        if (!held) return false;
        held->removeIf([&](const Entry& e) { return e.key() == entry.key(); });
        *held << entry;
        if (!write(*held)) return false;
        file_.logKept(entry.describe(), held->size());
        return true;
    }
    // A settled entry leaves the ledger. False if the file could not be written (logged).
    bool remove(const QString& key) {
        std::optional<QList<Entry>> held = load();
        if (!held) return false;
        if (!held->removeIf([&](const Entry& e) { return e.key() == key; })) return true;
        return write(*held);
    }

    QString filePath() const { return file_.path(); }

  private:
    std::optional<QList<Entry>> load() const {
        const auto objects =
            file_.load([](const QJsonObject& o) { return Entry::fromJson(o).has_value(); });
        if (!objects) return std::nullopt;
        QList<Entry> list;
        for (const QJsonObject& o : *objects)
            list << *Entry::fromJson(o);
        return list;
    }
    bool write(const QList<Entry>& list) const {
        QList<QJsonObject> objects;
        for (const Entry& e : list)
            objects << e.toJson();
        return file_.write(objects);
    }

    DoubtLedgerFile file_;
};

} // namespace rollterm
