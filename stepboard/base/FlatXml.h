// XML files that are a root with a list of elements, every value an attribute: the form of the
// project, survey and other description files.
#pragma once

#include "base/FileWriting.h"

#include <QString>

#include <vector>

struct XmlAttribute
{
    QString Name;
    QString Value;
};

struct XmlElement
{
    QString Name;
    std::vector<XmlAttribute> Attributes; ///< In document order.
    /// For writing only: a read lists all elements side by side.
    std::vector<XmlElement> Children;

    /// Empty when there is no such attribute.
    QString Value(const QString& attributeName) const;
};

/// The reason for a failure names the file and, where it applies, the line.
struct FlatXml
{
    XmlElement Root;
    std::vector<XmlElement> Elements; ///< All that lie below the root, at any depth, in document order.

    /// Takes the file only if all of it is well formed and its root is `rootName`.
    FileResult Read(const QString& path, const QString& rootName, const QString& wrongRootText);
    /// Fails as Read does, but keeps what stands before the fault.
    FileResult ReadUpToFault(const QString& path, const QString& rootName, const QString& wrongRootText);
    /// Replaces the file atomically.
    FileResult Write(const QString& path) const;
};
