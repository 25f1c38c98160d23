#pragma once
// The test drive's motor: it acts on the command word the way a drive of the
// family does, so that what a program commands shows in the drive's monitors.
// Run and reverse bits start the motor when the run command comes from
// communication, the output frequency ramps toward the reference (the
// communication reference, else the drive's own frequency reference
// parameter) and back to 0 on stop, the output current follows it, the
// status bits say running, reverse, ready and fault, and a rising fault reset
// bit clears a fault. The reference and the run command come from
// communication when their source parameter holds a communication setting,
// or when the command word's control-from-PC bits are set; the drive shows
// that in the command word's status bits. Every value written to the
// command word is logged. The drive status register's run bit (and with it
// the refusal of writes not allowed during run) follows the motor; a drive
// described as running keeps running from its own terminals. A wave on a
// register the motor computes shows only while the motor turns: standing,
// the register holds the computed value; ramping, a value register moves
// from the computed value toward the wave as the output frequency reaches
// its goal (bit registers take the wave at once).
//
// No clock of its own: advance() moves the ramp, and start() lets a timer call
// it with the real time passed.

#include "DriveEmulator.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <cstdint>
#include <functional>
#include <utility>

namespace emu
{

// A bit of a register; not there while reg is 0 or bit is below 0.
struct RegisterBit {
    uint16_t reg = 0;
    int bit = -1;
    bool present() const { return reg != 0 && bit >= 0 && bit < 16; }
    uint16_t mask() const { return present() ? static_cast<uint16_t>(1u << bit) : 0; }
};

// The registers through which the drive runs its motor (0: not there).
struct MotionRegisters {
    // Command word bits.
    RegisterBit run, reverse, reset, comRef, comSeq;
    uint16_t pcControlMask = 0x0030; // both set: reference and run command from the PC
    uint16_t reference = 0;          // the reference by communication
    // Operation status bits.
    RegisterBit running, reversing, ready, fault;
    uint16_t outputFrequency = 0, outputCurrent = 0, frequencyReference = 0;
    uint16_t localReference = 0; // the drive's own frequency reference parameter
    uint16_t referenceSource = 0, runSource = 0;
    QVector<uint16_t> referenceSettings, runSettings; // the source values that mean communication
    uint16_t volatileStore = 0;

    bool usable() const { return run.present() && outputFrequency != 0; }
};

class DriveMotion : public QObject
{
    Q_OBJECT
public:
    DriveMotion(DriveEmulator& drive, const MotionRegisters& registers, QObject* parent = nullptr);
    ~DriveMotion() override;

    // Output frequency change per second, in the register's units (0.01 Hz).
    double rampPerSecond = 1000.0;
    // Output current at 60 Hz, in the register's units (0.1 A).
    int ratedCurrent = 100;

    // Moves the ramp by the time given.
    void advance(int ms);
    // Lets a timer move the ramp with the real time passed.
    void start(int tickMs = 20);
    void setFault(bool on);

    bool running() const { return terminalRun_ || frequency_ > 0.0 || driving(); }
    bool reversing() const { return reverse_; }
    bool faulted() const { return fault_; }
    bool referenceFromPc() const { return comRef_; }
    bool runFromPc() const { return comSeq_; }
    double outputFrequency() const { return frequency_; }
    const MotionRegisters& registers() const { return regs_; }

    // Every value written to the command word, in order, and every register written.
    QVector<uint16_t> commandWords;
    QVector<std::pair<uint16_t, uint16_t>> writes;
    // Told each command word written, as a line ("command word 0003h: run, reverse").
    std::function<void(const QString&)> log;

    // "run, reverse" and so on: what the command bits of a value say.
    QString describeCommand(uint16_t value) const;

private:
    void written(uint16_t reg, uint16_t value);
    void sources();
    bool driving() const;
    double target() const;
    void refresh();
    void setBit(const RegisterBit& b, bool on);
    void setValue(uint16_t reg, uint16_t value);
    // What a register the motor computes holds, and its writing.
    uint16_t computed(uint16_t reg) const;
    void put(uint16_t reg, uint16_t value);
    bool hasWave(uint16_t reg) const;
    // How far a wave on a computed register shows: 0 standing .. 1 at full run.
    double waveShare() const;
    uint16_t waveShown(uint16_t reg, uint16_t waveValue) const;

    DriveEmulator& drive_;
    MotionRegisters regs_;
    double frequency_ = 0.0;
    double goal_ = 0.0;                  // the frequency of the last run command, for the ramp's share
    QHash<uint16_t, uint16_t> computed_; // computed values of registers with a wave
    bool reverse_ = false;
    bool fault_ = false;
    bool comRef_ = false, comSeq_ = false;
    bool resetHigh_ = false;
    bool terminalRun_ = false; // run by the drive's own terminals, not by the PC
    QTimer timer_;
    QElapsedTimer clock_;
};

} // namespace emu
