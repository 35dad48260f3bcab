#include "Resources.h"

#include <QtGlobal>

void initProgramResources() {
    static const bool done = [] {
        Q_INIT_RESOURCE(resources);
        return true;
    }();
    Q_UNUSED(done);
}
