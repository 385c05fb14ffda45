#pragma once

#include "model/Identifiers.h"
#include "model/Models.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class Store;
struct Palette;

// How an icon or a mark of the sidebar is coloured; it becomes a colour
// only when drawn, against the palette of the moment.
struct SidebarTint
{
    enum class Kind { Accent, Secondary, Rgb, Pastel, Tag };

    Kind kind = Kind::Accent;
    quint32 rgb = 0; // Rgb
    std::optional<int> pastel; // Pastel: the colour index; none gives the accent
    QString tag; // Tag: the tag's name

    static SidebarTint accent() { return {}; }
    static SidebarTint secondary() { return {Kind::Secondary, 0, {}, {}}; }
    static SidebarTint fixed(quint32 rgb) { return {Kind::Rgb, rgb, {}, {}}; }
    static SidebarTint ofPastel(std::optional<int> index) { return {Kind::Pastel, 0, index, {}}; }
    static SidebarTint ofTag(const QString &name) { return {Kind::Tag, 0, {}, name}; }

    QColor resolve(const Palette &palette) const;
    bool operator==(const SidebarTint &) const = default;
};

// The grey of the block of folders without section.
inline constexpr quint32 noSectionGray = 0x7D7A76;

// One line of the sidebar's scrolling list, with everything it shows.
struct SidebarEntry
{
    enum class Kind {
        Row, // the Inbox, a fixed entry or a tag: selects its item
        Trash, // the recently deleted notes: opens the trash
        SectionsTitle, // "Sezioni" with its plus button
        SectionHeader, // one section, folding its folders
        Folder, // one folder of a tree
        NewFolder, // "Nuova cartella" at the end of a block
        NoSectionHeader, // the block of folders without section
        TagsTitle, // "Tag" with its fold chevron
    };

    Kind kind = Kind::Row;
    std::optional<SidebarItem> item; // Row, Folder: selected by a click, target of drops
    QUuid id; // SectionHeader, Folder; NewFolder: its section (null outside sections)
    QString title; // already translated where the text is ours
    QString icon;
    int count = 0;
    SidebarTint tint;
    int depth = 0; // Folder: 1 for a root
    QList<bool> trail; // Folder: per level, whether the line goes on below
    bool hasKids = false; // Folder
    bool collapsed = false; // Folder, SectionHeader, NoSectionHeader, TagsTitle
    bool pinned = false; // Folder
    bool userText = false; // the title is a name the user typed
    SidebarTint guide; // Folder: the colour of its tree lines

    // What stays the same while the entry changes: its kind and what it is of.
    QString key() const;
    bool sameLine(const SidebarEntry &other) const
    {
        return kind == other.kind && id == other.id && item == other.item;
    }
    bool takesDrops() const;
    bool operator==(const SidebarEntry &) const = default;
};

// The counts the sidebar shows, taken from the notes in one pass.
// What the sidebar's counts read of one note.
struct CountedNote
{
    bool pinned = false;
    bool inbox = false;
    std::optional<QUuid> folderID;
    QStringList tags;

    static CountedNote of(const Note &note);
    bool operator==(const CountedNote &) const = default;
};

struct SidebarCounts
{
    int all = 0;
    int pinned = 0;
    int inbox = 0;
    int recent = 0;
    int trash = 0;
    QHash<QUuid, int> folders; // notes directly in the folder
    QList<TagInfo> tags; // by name, in the store's order of tags

    // previous, when given, lends its order of tags while the names stay the
    // same; tagTotals, when given, holds each tag's number of notes, counted
    // already.
    static SidebarCounts of(const Store &store, const SidebarCounts *previous = nullptr,
                            const QHash<QString, int> *tagTotals = nullptr);
    // The tags of tagTotals in the store's order of tags (Store::allTags).
    static QList<TagInfo> orderedTags(const Store &store, const QHash<QString, int> &tagTotals);
    // A hash of what the counts read of a note: an edit that keeps it
    // changes no count.
    static size_t fingerprint(const Note &note);
    // Adds a note's part to the counts (sign 1) or takes it out (sign -1),
    // with its tags in tagTotals; true when a tag name came or went, so
    // that tags must be read again.
    bool count(const CountedNote &note, int sign, QHash<QString, int> &tagTotals);
    // Moves a note's part from what it was to what it is, touching only the
    // counts of what changed: a note pinned reads none of its tags.
    bool recount(const CountedNote &before, const CountedNote &after,
                 QHash<QString, int> &tagTotals);
    bool operator==(const SidebarCounts &) const = default;
};

// The sections in display order with their folder trees.
struct SidebarOutline
{
    QList<Notebook> sections;
    QHash<QUuid, QList<FolderNode>> trees;
    QList<FolderNode> unsectioned;
    // The colour index of each folder's branch: the section of the folder or
    // of its nearest ancestor that names one (20 steps at most).
    QHash<QUuid, std::optional<int>> branchColors;
    // The section of each folder's tree, for the counts of folded sections.
    QHash<QUuid, QUuid> folderSections;

    static SidebarOutline of(const Store &store);
};

// The key under which the block of folders without section folds.
QUuid noSectionFoldKey();

// The lines of the list, top to bottom.
QList<SidebarEntry> sidebarEntries(const SidebarOutline &outline, const SidebarCounts &counts,
                                   const QSet<QUuid> &collapsed, bool tagsCollapsed);
