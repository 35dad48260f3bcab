// Makes the program's application icon for the desktop (the hicolor theme's usual sizes) from the
// emblem: the emblem scaled to fit, centred on a square transparent canvas.
// Not part of the CMake build. Build and run by hand from the repository root:
//   g++ -std=c++20 -fPIC tools/art/app_icon.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/app_icon
//   /tmp/app_icon resources/emblem.png resources/app-icon
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: app_icon EMBLEM.png FOLDER\n");
        return 2;
    }
    const QImage emblem(QString::fromLocal8Bit(argv[1]));
    if (emblem.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        const QImage scaled = emblem.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter painter(&icon);
        painter.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
        painter.end();
        const QString path = QStringLiteral("%1/%2.png").arg(QString::fromLocal8Bit(argv[2])).arg(size);
        if (!icon.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
