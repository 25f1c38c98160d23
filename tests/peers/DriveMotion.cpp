/*
 * Plays the motor behind a DriveEmulator: writes to its registers become commands, and these move
 * a simulated frequency along a ramp. Two callbacks tie it to the drive, onWrite leading to
 * written() and shapeWave to waveShown(). sources() works out whether run command and reference
 * come over the link, target() gives the frequency to head for, advance() takes a step towards it,
 * and refresh() puts the outcome into the drive's registers. sources() has to run before
 * refresh(), which relies on its flags.
 */
#include "DriveMotion.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace emu
{

DriveMotion::DriveMotion(DriveEmulator& drive, const MotionRegisters& registers, QObject* parent)
    : QObject(parent), drive_(drive), regs_(registers), terminalRun_(drive.registers.running())
{
    if (regs_.volatileStore != 0 && !drive_.registers.has(regs_.volatileStore))
        drive_.registers.set(regs_.volatileStore, 0);
    drive_.onWrite = [this](uint16_t reg, uint16_t value) { written(reg, value); };
    drive_.shapeWave = [this](uint16_t reg, uint16_t value) { return waveShown(reg, value); };
    connect(&timer_, &QTimer::timeout, this, [this] {
        const qint64 ms = clock_.restart();
        // The step follows the time really passed, not the nominal tick, but a stall counts for
        // one second at most, so the frequency does not leap.
        advance(static_cast<int>(std::min<qint64>(ms, 1000)));
    });
    sources();
    refresh();
}

DriveMotion::~DriveMotion()
{
    // Both callbacks hold this, so they must be gone before the object is; the drive has to
    // outlive it.
    drive_.onWrite = nullptr;
    drive_.shapeWave = nullptr;
}

void DriveMotion::start(int tickMs)
{
    clock_.start();
    timer_.start(tickMs);
}

void DriveMotion::setFault(bool on)
{
    fault_ = on;
    refresh();
}

QString DriveMotion::describeCommand(uint16_t value) const
{
    QStringList parts;
    if (value & regs_.run.mask())
        parts << QStringLiteral("run");
    if (value & regs_.reverse.mask())
        parts << QStringLiteral("reverse");
    if (value & regs_.reset.mask())
        parts << QStringLiteral("fault reset");
    if ((value & regs_.pcControlMask) == regs_.pcControlMask && regs_.pcControlMask != 0)
        parts << QStringLiteral("control from PC");
    return parts.isEmpty() ? QStringLiteral("stop") : parts.join(QStringLiteral(", "));
}

void DriveMotion::written(uint16_t reg, uint16_t value)
{
    writes.append({reg, value});
    if (reg == regs_.run.reg) {
        // The drive shows its own state bits in the command word, so they are taken out before the
        // command is logged.
        const uint16_t status = regs_.comRef.mask() | regs_.comSeq.mask();
        const auto command = static_cast<uint16_t>(value & ~status);
        commandWords.append(command);
        if (log)
            log(QStringLiteral("command word %1h: %2")
                    .arg(QString::number(command, 16).toUpper().rightJustified(4, u'0'), describeCommand(command)));
        const bool reset = (command & regs_.reset.mask()) != 0;
        // A fault is cleared when the reset bit rises; held high, it does not clear a fault that
        // comes later.
        if (reset && !resetHigh_)
            fault_ = false;
        resetHigh_ = reset;
    }
    if (reg == regs_.run.reg || reg == regs_.referenceSource || reg == regs_.runSource)
        sources();
    // Runs after any write, so state bits that the write overwrote are set right again.
    refresh();
}

void DriveMotion::sources()
{
    const RegisterMap& r = drive_.registers;
    // All bits of the mask must be set; control from the PC then overrides both source registers.
    const bool pc = regs_.pcControlMask != 0 && regs_.run.reg != 0 &&
                    (r.value(regs_.run.reg) & regs_.pcControlMask) == regs_.pcControlMask;
    comRef_ = pc || (regs_.referenceSource != 0 && regs_.referenceSettings.contains(r.value(regs_.referenceSource)));
    comSeq_ = pc || (regs_.runSource != 0 && regs_.runSettings.contains(r.value(regs_.runSource)));
}

bool DriveMotion::driving() const
{
    return comSeq_ && !fault_ && (drive_.registers.value(regs_.run.reg) & regs_.run.mask()) != 0;
}

double DriveMotion::target() const
{
    if (!driving())
        return 0.0;
    const RegisterMap& r = drive_.registers;
    const bool wantReverse = (r.value(regs_.run.reg) & regs_.reverse.mask()) != 0;
    if (wantReverse != reverse_)
        return 0.0; // the motor comes to a stop before it turns the other way
    const uint16_t source = comRef_ ? regs_.reference : regs_.localReference;
    return source != 0 ? r.value(source) : 0.0;
}

void DriveMotion::advance(int ms)
{
    if (ms > 0) {
        const double goal = target();
        const double step = rampPerSecond * ms / 1000.0;
        // min and max stop the ramp at the goal. With rampPerSecond at 2000, 100 ms make a step of
        // 200, so 5900 goes to 6000 and not to 6100.
        frequency_ = frequency_ < goal ? std::min(goal, frequency_ + step) : std::max(goal, frequency_ - step);
        // The direction changes at standstill. Until then target() gives 0, so a reversed command
        // first ramps down, turns here and then climbs to the reference.
        if (frequency_ <= 0.0 && driving())
            reverse_ = (drive_.registers.value(regs_.run.reg) & regs_.reverse.mask()) != 0;
    }
    refresh();
}

void DriveMotion::setBit(const RegisterBit& b, bool on)
{
    if (!b.present())
        return;
    // Starts from the computed value, so several bits can share a register and a wave's bits are
    // not taken for the motor's own.
    const uint16_t v = computed(b.reg);
    put(b.reg, on ? static_cast<uint16_t>(v | b.mask()) : static_cast<uint16_t>(v & ~b.mask()));
}

void DriveMotion::refresh()
{
    RegisterMap& r = drive_.registers;
    // Kept when the command ends, so that waveShare() can measure the ramp down against the last
    // goal.
    if (driving())
        goal_ = target();
    const bool turning = running();
    setBit(regs_.running, turning);
    // Also makes the drive refuse writes to registers locked while running.
    r.setRunning(turning);
    setBit(regs_.reversing, turning && reverse_);
    setBit(regs_.ready, !fault_);
    setBit(regs_.fault, fault_);
    setBit(regs_.comRef, comRef_);
    setBit(regs_.comSeq, comSeq_);
    setValue(regs_.outputFrequency, static_cast<uint16_t>(std::lround(frequency_)));
    // The current grows in line with the frequency: 6000 gives ratedCurrent, 3000 half of it.
    setValue(regs_.outputCurrent, static_cast<uint16_t>(std::lround(frequency_ * ratedCurrent / 6000.0)));
    setValue(regs_.frequencyReference, static_cast<uint16_t>(std::lround(target())));
}

void DriveMotion::setValue(uint16_t reg, uint16_t value)
{
    if (reg != 0)
        put(reg, value);
}

bool DriveMotion::hasWave(uint16_t reg) const
{
    return std::any_of(drive_.waves.begin(), drive_.waves.end(), [reg](const RegisterWave& w) { return w.reg == reg; });
}

// A register with a wave holds the wave's value between refreshes: its
// computed value is kept aside.
uint16_t DriveMotion::computed(uint16_t reg) const
{
    const auto it = computed_.constFind(reg);
    return it != computed_.constEnd() && hasWave(reg) ? *it : drive_.registers.value(reg);
}

void DriveMotion::put(uint16_t reg, uint16_t value)
{
    // The register is about to be overwritten by the wave, so the computed value is kept here for
    // the next refresh or blend.
    if (hasWave(reg))
        computed_[reg] = value;
    drive_.registers.set(reg, value);
}

double DriveMotion::waveShare() const
{
    if (!running())
        return 0.0;
    // Run by its terminals or at a goal of 0 Hz the drive runs all the same.
    if ((terminalRun_ && !driving()) || goal_ <= 0.0)
        return 1.0;
    return std::clamp(frequency_ / goal_, 0.0, 1.0);
}

uint16_t DriveMotion::waveShown(uint16_t reg, uint16_t waveValue) const
{
    const bool valueRegister =
        reg == regs_.outputFrequency || reg == regs_.outputCurrent || reg == regs_.frequencyReference;
    bool bitRegister = false;
    for (const RegisterBit* b :
         {&regs_.running, &regs_.reversing, &regs_.ready, &regs_.fault, &regs_.comRef, &regs_.comSeq})
        bitRegister = bitRegister || (b->present() && b->reg == reg);
    // Register 0 stands for one that is not there, so it must not match an unset field.
    if (reg == 0 || (!valueRegister && !bitRegister))
        return waveValue;
    // Read through computed(), since the register itself may hold the last blend, and mixing that
    // in again would make the value drift.
    const uint16_t own = computed(reg);
    const double share = waveShare();
    if (share <= 0.0)
        return own;
    // A word of bits cannot be blended, as a value between two words would set unrelated bits.
    if (!valueRegister)
        return waveValue;
    // Halfway up to a goal of 6000 the share is 0.5: an own value of 3000 and a wave at 6100 show
    // 4550.
    return static_cast<uint16_t>(std::lround(own + (static_cast<double>(waveValue) - own) * share));
}

} // namespace emu
