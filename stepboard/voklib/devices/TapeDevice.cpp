/*
 * Checks counts against the transfer buffer before handing a matching slice to the virtual Read or
 * Write of the concrete drive, and holds the model-name test and the wait cursor. The buffer span
 * is empty until a derived class sets it, so reads through it are refused before that.
 */
#include "voklib/devices/TapeDevice.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

TapeDevice::TapeDevice(VokConsole* console) : VokDevice(console)
{
    m_kind = DeviceKind::Tape;
    m_mode = OpenMode::Read;
}

bool TapeDevice::ReadBuffer(int count)
{
    // A count of 0 takes m_maximumBlock, which starts at 0, so the read is refused until the
    // drive's limits are known.
    const int size = count == 0 ? m_maximumBlock : count;
    if (size <= 0 || size > std::ssize(m_buffer))
        return Fail(DeviceStatus::BadRequest, QString("block size (%1) too large for drive.").arg(size));
    return Read(m_buffer.first(size));
}

bool TapeDevice::WriteBuffer(int count)
{
    if (count < 0 || count > std::ssize(m_buffer))
        return Fail(DeviceStatus::BadRequest, QString("block size (%1) too large for drive.").arg(count));
    return Write(m_buffer.first(count));
}

void TapeDevice::UpdateDisplayName() { m_displayName = "    " + m_driveId + QString(12, ' ') + m_modelName; }

bool TapeDevice::CheckOpenReel()
{
    m_openReel = m_forceOpenReel;
    for (const char* kind : {"M4", "M-4", "OPEN REEL", "9914", "9348"})
        m_openReel = m_openReel || m_modelName.contains(kind, Qt::CaseSensitive);
    if (m_openReel)
        m_maximumBlock = 64000;
    return m_openReel;
}

TapeDevice::WaitCursor::WaitCursor()
{
    // Worker threads may not change the cursor.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
        QThread::currentThread() == QCoreApplication::instance()->thread()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

TapeDevice::WaitCursor::~WaitCursor()
{
    // Restoring without an override of its own would take away a cursor that other code had set.
    if (m_shown)
        QGuiApplication::restoreOverrideCursor();
}
