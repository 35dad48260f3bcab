#pragma once

#include "Dataset.h"

#include <QObject>

// Links one dataset to the controls bound to it; controls on one data source share its current row.
class DataSource : public QObject {
    Q_OBJECT
public:
    DataSource(const QString& name, Dataset* dataset, QObject* parent = nullptr) : QObject(parent), dataset_(dataset) {
        setObjectName(name);
    }
    Dataset* dataset() const { return dataset_; }

private:
    Dataset* dataset_;
};
