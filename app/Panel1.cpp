// The white picture panel on the left of the first page: the maker's logo,
// the two reader models and the maker's web address.
#include "Pages.h"
#include "platform/Forms.h"

#include <QFrame>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// Draws into a fixed 150 by 44 pixmap on white: a filled blue disc at the left and bold text to
// its right in the same blue.
QPixmap logo()
{
    QPixmap pm(150, 44);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 84, 166));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(4, 6, 32, 32));
    p.setPen(QPen(Qt::white, 3));
    // Qt takes arc angles in sixteenths of a degree, so a 300-degree sweep from 30 degrees leaves
    // a 60-degree gap in the white ring over the disc.
    p.drawArc(QRectF(11, 13, 18, 18), 30 * 16, 300 * 16);
    p.setPen(QColor(0, 84, 166));
    QFont f = p.font();
    f.setBold(true);
    f.setPointSize(15);
    p.setFont(f);
    p.drawText(QRectF(42, 0, 108, 44), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("QUORNEL"));
    return pm;
}

// A reader housing: a flat panel antenna, or a handheld-size desk unit.
QPixmap reader(bool flat)
{
    QPixmap pm(130, 96);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The flat body is 100 by 80 and the desk unit 70 by 62; both sit inside the 130 by 96 canvas.
    const QRectF body = flat ? QRectF(15, 8, 100, 80) : QRectF(30, 18, 70, 62);
    QLinearGradient g(body.topLeft(), body.bottomRight());
    g.setColorAt(0, QColor(235, 238, 242));
    g.setColorAt(1, QColor(150, 158, 170));
    p.setBrush(g);
    p.setPen(QPen(QColor(90, 96, 106), 1.5));
    p.drawRoundedRect(body, 8, 8);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 84, 166), 2));
    const QPointF c = body.center();
    // Rings grow 8 px in radius at a time, each 0.8 as high as it is wide: radii 8, 16, 24 and 32
    // for the flat unit, 8 and 16 for the other.
    for (int r = 8; r <= (flat ? 32 : 20); r += 8)
        p.drawEllipse(c, r, r * 0.8);
    p.setBrush(QColor(40, 200, 80));
    p.setPen(Qt::NoPen);
    // A small green dot sits 10 px in from the body's bottom-right corner.
    p.drawEllipse(QPointF(body.right() - 10, body.bottom() - 10), 3, 3);
    return pm;
}

QLabel *picture(QWidget *parent, const char *name, const QPixmap &pm)
{
    // The label gets empty text because the pixmap takes its place.
    QLabel *l = forms::label(parent, name, QString());
    l->setPixmap(pm);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace

QWidget *buildPanel1(QWidget *parent, QLabel *&Label11)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("Panel1"));
    // Auto fill paints the palette's Window colour, so the panel stays white whatever the style
    // draws.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(pal);
    panel->setFrameShape(QFrame::StyledPanel);

    auto *v = new QVBoxLayout(panel);
    v->addWidget(picture(panel, "Image1", logo()));
    // Stretch factors 1, 1 and 2 share out the spare height, leaving twice as much gap above the
    // web label at the bottom.
    v->addStretch(1);
    v->addWidget(picture(panel, "Image2", reader(true)));
    auto *s = forms::label(panel, "Label_OrvaneS", QStringLiteral("Orvane-S"));
    s->setAlignment(Qt::AlignCenter);
    v->addWidget(s);
    v->addStretch(1);
    v->addWidget(picture(panel, "Image3", reader(false)));
    auto *w = forms::label(panel, "Label_OrvaneW", QStringLiteral("Orvane-W"));
    w->setAlignment(Qt::AlignCenter);
    v->addWidget(w);
    v->addStretch(2);
    // The label is handed back to the caller through the reference parameter as well as added to
    // the panel.
    auto *url = Label11 = forms::label(panel, "Label11", QStringLiteral("https://www.quornel.example"));
    url->setStyleSheet(QStringLiteral("color: blue;"));
    url->setCursor(Qt::PointingHandCursor);
    url->setAlignment(Qt::AlignCenter);
    v->addWidget(url);
    return panel;
}
