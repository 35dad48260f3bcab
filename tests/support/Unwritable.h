#pragma once

#include <QString>

// Makes a file or folder unwritable for the test's life, even for root (who ignores permission
// bits): with the immutable attribute as root, with the permission bits otherwise. `ok()` is
// false where the file system does not allow it; the test then skips with `reason()`.
class Unwritable {
public:
    explicit Unwritable(const QString& path);
    ~Unwritable();
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    bool ok() const { return ok_; }
    QString reason() const { return reason_; }

private:
    QString path_;
    bool ok_ = false;
    bool immutable_ = false;
    QString reason_;
};
