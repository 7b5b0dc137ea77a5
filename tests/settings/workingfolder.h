#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Runs each test in a fresh empty folder as the working folder, where the
// utility reads and writes its files.
class InTemporaryFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder_.isValid());
        previous_ = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    }
    void TearDown() override
    {
        QDir::setCurrent(previous_);
        ::chmod(folder_.path().toLocal8Bit().constData(), 0700); // a test may have made it read-only
    }

    // The folder's entries, without "." and "..".
    [[nodiscard]] QStringList Entries() const
    {
        return QDir(folder_.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    }
    [[nodiscard]] std::string Folder() const { return folder_.path().toStdString(); }

private:
    QTemporaryDir folder_;
    QString previous_;
};
