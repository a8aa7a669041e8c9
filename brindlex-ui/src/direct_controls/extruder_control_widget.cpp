/*
 * Shows and sets the temperature of one extruder and moves its filament, for the printer named by
 * a key. sanitize() derives the controls from the state the printer reports; it runs at
 * construction, when the selector changes and when printerChanged() is told of this printer. The
 * heat button only sends a request, so its label and the heating flag follow at a later
 * sanitize(). Load and unload start a jog job, whose ID is kept so that the stop button, or the
 * next jog, can cancel it.
 */
#include "brindlex-ui/direct_controls/extruder_control_widget.h"

#include "brindlex-ui/service/brindlex_qt.h"
#include "brindlex-ui/util/style_utils.h"
#include "direct_controls/enlarge_font.h"
#include "util/ui_log.h"

#include <brindlex/job.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <stdexcept>

namespace brindlex {

namespace {

// Filament moved by one load or unload, and the feed rate of the move.
constexpr int kJogAmount = 2000;
constexpr int kJogFeedrate = 1000000000;

}  // namespace

class ExtruderControlWidget::Private {
public:
    Private(BrindlexQt& connection, const MachineName& machine, ExtruderControlWidget* widget)
        : connection(&connection),
          machine(machine),
          layout(new QFormLayout(widget)),
          title(new QLabel(tr("Heat & Extrude"), widget)),
          extruder(new QComboBox(widget)),
          target(new QSpinBox(widget)),
          current(new QLabel(widget)),
          heat(new QPushButton(widget)),
          unload(new QPushButton(tr("Reverse (Unload)"), widget)),
          stop(new QPushButton(tr("Stop"), widget)),
          load(new QPushButton(tr("Extrude (Load)"), widget)) {
        extruder->setObjectName(QStringLiteral("extruderSelector"));
        target->setObjectName(QStringLiteral("targetTemperature"));
        current->setObjectName(QStringLiteral("currentTemperature"));
        heat->setObjectName(QStringLiteral("heatButton"));
    }

    BrindlexQt* connection;
    MachineName machine;
    // Invalid until the first jog succeeds. Stopping does not reset it, so it can name a job that
    // has already ended.
    Job::ID jobId = Job::kInvalidID;
    // Whether the selected toolhead had a nonzero target at the last sanitize(); it decides what a
    // click on the heat button sends.
    bool heating = false;
    QFormLayout* layout;
    QLabel* title;
    QComboBox* extruder;
    QSpinBox* target;
    QLabel* current;
    QPushButton* heat;
    QPushButton* unload;
    QPushButton* stop;
    QPushButton* load;
};

ExtruderControlWidget::ExtruderControlWidget(BrindlexQt& connection, const MachineName& machine,
                                             QWidget* parent)
    : QFrame(parent), d(std::make_unique<Private>(connection, machine, this)) {
    connect(&connection, &BrindlexQt::printerChanged, this, &ExtruderControlWidget::printerChanged);
    connect(d->extruder, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ExtruderControlWidget::sanitize);
    connect(d->heat, &QPushButton::clicked, this, &ExtruderControlWidget::setTemperatureClicked);
    connect(d->unload, &QPushButton::clicked, this, &ExtruderControlWidget::unloadClicked);
    connect(d->load, &QPushButton::clicked, this, &ExtruderControlWidget::loadClicked);
    connect(d->stop, &QPushButton::clicked, this, &ExtruderControlWidget::slotStopJogging);
    d->stop->setToolTip(tr("Stop loading or unloading the filament"));

    // The range has to come before the value: a spin box starts with a maximum of 99 and would cut
    // 230 down to that.
    d->target->setRange(0, 260);
    d->target->setValue(230);
    d->target->setSuffix(QLatin1Char(' ') + celsiusSuffix());
    d->target->setToolTip(tr("Temperature to heat the extruder to when \"Heat\" is clicked"));
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    enlargeFont(d->title);
    d->layout->addRow(d->title);

    // Stays false when the printer is missing or the lookup fails, which gives the layout for a
    // single extruder.
    bool dual = false;
    try {
        const Printer* printer = connection.printerFromKey(machine);
        dual = printer != nullptr && printer->numberOfExtruders() > 1;
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
    if (dual) {
        // The first item moves the index from -1 to 0 and so already triggers sanitize(). The
        // count is still 1 then, which selects toolhead 0; the call at the end of the constructor
        // reads the right one.
        d->extruder->addItem(tr("Left Extruder"));
        d->extruder->addItem(tr("Right Extruder"));
        d->layout->addRow(tr("Use:"), d->extruder);
    } else {
        d->extruder->hide();
    }
    d->layout->addRow(tr("Current Temperature:"), d->current);
    d->layout->addRow(tr("Target Temperature:"), d->target);
    d->layout->addRow(QString(), d->heat);
    d->layout->addRow(tr("Motor:"), d->unload);
    d->layout->addRow(QString(), d->stop);
    d->layout->addRow(QString(), d->load);
    setFieldsGrow(d->layout);
    sanitize();
}

ExtruderControlWidget::~ExtruderControlWidget() = default;

Printer::Toolhead ExtruderControlWidget::selectedToolhead() const {
    // The selector lists the left extruder first, but left is toolhead 1: index 0 gives 1 and
    // index 1 gives 0. With a single extruder the selector is empty, which gives 0.
    return d->extruder->count() == 2 && d->extruder->currentIndex() == 0 ? 1 : 0;
}

void ExtruderControlWidget::sanitize() {
    // Begins from the state without heating, so that a throw below cannot leave "Stop Heating" or
    // a locked target field behind.
    d->heat->setText(tr("Heat"));
    d->heat->setEnabled(true);
    d->heat->setToolTip(tr("Start heating the extruder to the target temperature"));
    d->target->setEnabled(true);
    d->heating = false;
    try {
        const Printer* printer = d->connection->printerFromKey(d->machine);
        // Thrown to share the handler below, which disables the heat button for a missing printer
        // as for a failed lookup.
        if (printer == nullptr) throw std::runtime_error("No printer " + d->machine.name());
        const std::size_t i = static_cast<std::size_t>(selectedToolhead());
        const std::vector<int> targets = printer->toolheadTargetTemperature();
        const std::vector<int> temperatures = printer->toolTemperature().tools;
        // A printer may report fewer toolheads than the selector offers.
        if (i >= targets.size() || i >= temperatures.size()) {
            throw std::out_of_range("No temperature of toolhead " + std::to_string(i));
        }
        // A target of 230 means heating, even while the measured temperature is still 25; a target
        // of 0 means the heater is off.
        d->heating = targets[i] != 0;
        d->current->setText(QStringLiteral("%1 %2").arg(temperatures[i]).arg(celsiusSuffix()));
        if (d->heating) {
            d->target->setEnabled(false);
            d->heat->setText(tr("Stop Heating"));
            d->heat->setToolTip(tr("Let the extruder cool down"));
        }
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QStringLiteral("Sanitize error"));
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
        // The temperature label is not cleared, so it keeps the last reading.
        d->heat->setEnabled(false);
    }
}

void ExtruderControlWidget::setTemperatureClicked() {
    try {
        // A target of 0 switches the heating off. The flag is left alone here and changes when the
        // printer reports its new target.
        d->connection->setToolheadTemperature(d->machine, selectedToolhead(),
                                              d->heating ? 0 : d->target->value());
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void ExtruderControlWidget::printerChanged(Printer* printer) {
    try {
        // The signal is connected for the whole connection, so changes of other printers arrive
        // here too and are dropped by comparing keys.
        if (printer != nullptr && printer->key() == d->machine) sanitize();
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
}

void ExtruderControlWidget::jogExtruder(bool reverse) {
    BRINDLEX_UI_LOG(LogInfo, QStringLiteral("Before jog job ID: %1").arg(d->jobId));
    try {
        // The earlier job is cancelled first, so that two jogs are not requested on top of each
        // other. slotStopJogging() catches standard exceptions itself, so a failed cancel does not
        // keep the new jog from starting.
        if (d->jobId != Job::kInvalidID) slotStopJogging();
        // Load sends 2000 and unload -2000. When the call throws, the old ID stays in place.
        d->jobId = d->connection->jog(d->machine, selectedToolhead(),
                                      reverse ? -kJogAmount : kJogAmount, kJogFeedrate);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
    BRINDLEX_UI_LOG(LogInfo, QStringLiteral("After jog job ID: %1").arg(d->jobId));
}

void ExtruderControlWidget::loadClicked() { jogExtruder(false); }

void ExtruderControlWidget::unloadClicked() { jogExtruder(true); }

void ExtruderControlWidget::slotStopJogging() {
    BRINDLEX_UI_LOG(LogInfo, QStringLiteral("Before stop job ID: %1").arg(d->jobId));
    try {
        d->connection->cancelJob(d->jobId);
    } catch (const std::exception& e) {
        BRINDLEX_UI_LOG(LogError, QString::fromUtf8(e.what()));
    }
    BRINDLEX_UI_LOG(LogInfo, QStringLiteral("After stop job ID: %1").arg(d->jobId));
}

}  // namespace brindlex
