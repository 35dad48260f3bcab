#pragma once

#include "DatasetWindow.h"

#include <memory>

class Engine;

// The rows of a long list as its keys stood at one moment, read a run at a time when asked: for
// work that goes through every row (an export, the experts' agreement) without holding them all.
// Each run is read as it is now; a row gone since is left empty. Used on the thread that owns the
// engine; the list may change or go meanwhile.
class RowRuns {
public:
    RowRuns(Engine& engine, DatasetWindow::Shape shape, std::shared_ptr<const DatasetWindow::Keys> keys)
        : engine_(engine), shape_(std::move(shape)), keys_(std::move(keys)) {}

    int count() const { return static_cast<int>(keys_->keys.size()); }
    // Where a field of the list stands among the columns of every run's rows; -1 when it has none.
    int columnOf(const QString& field) const;
    // Rows `first` to `first + rows - 1` (fewer at the end), in the list's order: see
    // DatasetWindow::readRows. Throws DbError.
    DatasetWindow::KeyedRows read(int first, int rows) const;

private:
    Engine& engine_;
    DatasetWindow::Shape shape_;
    std::shared_ptr<const DatasetWindow::Keys> keys_; // shared with the list while it keeps them
};
