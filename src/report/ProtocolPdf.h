#pragma once

#include "ProtocolData.h"

#include <QString>
#include <functional>

class QPagedPaintDevice;
class WorkProgress;
using TaskProgress = WorkProgress;

// Protocols on A4 portrait pages, one project a page, for a printer or a PDF file.
namespace ProtocolPdf {

using Source = std::function<ProtocolData(int index)>;

// Paints protocols 0 … count-1 on the device, telling `progress` (if any) after each; stops and
// returns false when progress is cancelled.
bool paint(QPagedPaintDevice& device, int count, const Source& protocol, TaskProgress* progress = nullptr);

// The same into a PDF file at `path`: written whole, or when cancelled or failing, not at all.
// Returns false when cancelled; throws std::runtime_error when the file cannot be written.
bool write(const QString& path, int count, const Source& protocol, TaskProgress* progress = nullptr);

} // namespace ProtocolPdf
