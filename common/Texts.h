// The system's own texts, in one place. This file is UTF-8, the one source of every encoding:
// the texts shown to the user start out in UTF-8, and text::UseCodePage puts them into the
// process's ANSI code page at start-up. Where that is not UTF-8 (a Windows that ignores the
// manifest's code page), they take the code page 936 bytes that the compiler made from this
// same list (common/TextsCodePage936.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

// Every text shown to the user: X(name, UTF-8 literal).
#define VENTRIX_SHOWN_TEXTS(X)                                                                                                    \
    /* The main window. */                                                                                                        \
    X(kGroupInstall, "安装菜单")                                                                                                  \
    X(kLabelDrop, "拖拽文件到此处安装或双击手动添加")                                                                             \
    X(kGroupManage, "管理菜单(双击删除-右键刷新)")                                                                                \
    X(kButtonRepair, "修复图标")                                                                                                  \
    X(kLabelNote, "注意:ShortCut为主键,删除该键值将删除所有的子项.")                                                              \
    X(kButtonBackup, "备份")                                                                                                      \
    X(kButtonRestore, "还原")                                                                                                     \
                                                                                                                                  \
    /* The caption of every message box. */                                                                                       \
    X(kMessageCaption, "信息：")                                                                                                  \
                                                                                                                                  \
    /* Installing, deleting and repairing entries. */                                                                             \
    X(kInstallSucceeded, "添加成功！")                                                                                            \
    X(kInstallFailed, "添加失败!可能需要管理员权限！")                                                                            \
    X(kReplaceQuestion, "已有名为 %1 的项，要替换它吗?")                                                                          \
    X(kNameHasBackslash, "名称中不能含有“\\”！")                                                                                  \
    X(kDeleteQuestionPrefix, "确定要删除名为 ")                                                                                   \
    X(kDeleteQuestionSuffix, " 的项吗?")                                                                                          \
    X(kDeletedPrefix, "删除名为 ")                                                                                                \
    X(kDeletedSuffix, " 的项成功！")                                                                                              \
    X(kDeleteFailedSuffix, " 的项失败！需要管理员权限！")                                                                         \
    /* A deletion that stops, %1 the entry, %2 the key of it that refused (its path below the                                     \
       entry), %3 why (kReasonNeedsAdmin, kReasonErrorCode). */                                                                   \
    X(kDeleteFailedWithCode, "删除名为 %1 的项失败！错误代码：%2")                                                                \
    X(kDeleteKeyRefused, "删除名为 %1 的项失败！其中的 %2 无法删除（%3），未删除任何内容！")                                      \
    X(kDeleteChangedSinceRead, "删除名为 %1 的项失败！该项在读取后被修改，未删除任何内容！")                                      \
    X(kDeleteStoppedPartway, "删除名为 %1 的项未完成！%2 无法删除（%3）！")                                                       \
    X(kDeleteStoppedPartwayUndo,                                                                                                  \
      "删除名为 %1 的项未完成！%2 无法删除（%3）。按 Ctrl+Z 可恢复已删除的部分。")                                                \
    X(kReasonNeedsAdmin, "需要管理员权限")                                                                                        \
    X(kReasonErrorCode, "错误代码：%1")                                                                                           \
    X(kRepairDone, "修复完成！")                                                                                                  \
    X(kCascadeText, "快捷")                                                                                                       \
                                                                                                                                  \
    /* Files dropped or chosen. */                                                                                                \
    X(kNotAnExecutableSuffix, " 并非一个执行文件!")                                                                               \
    /* The open-file dialog's filter: description and pattern, each with its zero, then an                                        \
       empty text ("可执行文件(*.exe)|*.exe" in the form). */                                                                \
    X(kExecutableFilter, "可执行文件(*.exe)\0*.exe\0")                                                                            \
                                                                                                                                  \
    /* Backup and restore. */                                                                                                     \
    X(kBackupDone, "备份完成！")                                                                                                  \
    X(kBackupFailed, "备份失败！可能需要管理员权限！")                                                                            \
    X(kBackupFileLinked, "备份失败！%1 是链接（硬链接或重解析点），没有写入！")                                                   \
    X(kRestoreDone, "还原完成！")                                                                                                 \
    X(kRestoreFailed, "还原失败！可能需要管理员权限！")                                                                           \
    X(kRestoreNoFile, "还原失败！找不到备份文件 Backup.reg！")                                                                    \
    X(kRestoreForeignKeys, "还原失败！备份文件含有菜单以外的注册表项！")                                                          \
    X(kBackupBeforeClose, "关闭之前是否要备份一下,方便重装系统后快速恢复,要备份吗？")                                             \
                                                                                                                                  \
    /* The name-choice window. */                                                                                                 \
    X(kNameChoiceTitle, "选择要使用的文件名")                                                                                     \
    X(kLabelFileName, "使用文件名:")                                                                                              \
    X(kRadioFirstLevel, "一级菜单")                                                                                               \
    X(kRadioSecondLevel, "二级菜单")                                                                                              \
    X(kButtonUse, "使用")                                                                                                         \
    X(kButtonCancel, "取消")                                                                                                      \
                                                                                                                                  \
    /* Switching entries off and on, undoing deletions, what an entry runs. */                                                    \
    X(kDisableFailed, "禁用失败！需要管理员权限！")                                                                               \
    X(kEnableFailed, "启用失败！需要管理员权限！")                                                                                \
    X(kUndoDonePrefix, "已恢复名为 ")                                                                                             \
    X(kUndoDoneSuffix, " 的项！")                                                                                                 \
    X(kUndoFailedPrefix, "恢复名为 ")                                                                                             \
    X(kUndoFailedSuffix, " 的项失败！需要管理员权限！")                                                                           \
    X(kUndoFailedWithCode, "恢复名为 %1 的项失败！错误代码：%2")                                                                  \
    X(kTooLargeToUndo, "该项过大，删除后无法撤销。仍要删除吗?")                                                                   \
    X(kChangedWhileRead, "该项在读取时被修改，删除后无法撤销。仍要删除吗?")                                                       \
    X(kUndoMergeQuestion, "已有名为 %1 的项，要合并吗?")                                                                          \
    X(kTipFirstLevel, "一级菜单")                                                                                                 \
    X(kTipSecondLevel, "二级菜单（快捷）")                                                                                        \
    X(kTipCommand, "命令：")                                                                                                      \
    X(kTipIcon, "图标：")                                                                                                         \
    X(kTipDisabled, "已禁用")                                                                                                     \
    X(kTipKeys, "Delete 删除　空格 禁用/启用　Ctrl+Z 撤销删除　F5 刷新")                                                          \
                                                                                                                                  \
    /* The command line. %1, %2 stand for the texts put in (text::Format). */                                                     \
    X(kCliUsage,                                                                                                                  \
      "用法：\r\n"                                                                                                             \
      "  VentrixCmd list [--json]\r\n"                                                                                            \
      "  VentrixCmd add FILE [--name TEXT] [--level 1|2] [--replace]\r\n"                                                         \
      "  VentrixCmd delete NAME [--level 1|2] [--save FILE]\r\n"                                                                  \
      "  VentrixCmd disable NAME [--level 1|2]\r\n"                                                                               \
      "  VentrixCmd enable NAME [--level 1|2]\r\n"                                                                                \
      "  VentrixCmd repair-icon\r\n"                                                                                              \
      "  VentrixCmd backup [FILE]\r\n"                                                                                            \
      "  VentrixCmd restore [FILE]\r\n"                                                                                           \
      "  VentrixCmd help\r\n"                                                                                                     \
      "管理文件夹背景右键菜单的项：列出、添加、删除，修复“快捷”的图标，备份和还原。\r\n" \
      "--level 1 为一级菜单，2 为二级菜单（快捷）。\r\n"                                                          \
      "退出代码：0 完成，1 操作失败，2 用法有误。\r\n")                                                                           \
    X(kCliUnknownCommand, "未知的命令：%1")                                                                                       \
    X(kCliUnknownOption, "未知的选项：%1")                                                                                        \
    X(kCliMissingArgument, "缺少参数：%1")                                                                                        \
    X(kCliExtraArgument, "多余的参数：%1")                                                                                        \
    X(kCliBadLevel, "级别只能是 1 或 2：%1")                                                                                      \
    X(kCliArgumentNotExact, "参数 %1 含有系统代码页无法表示的字符！")                                                             \
    X(kCliNoName, "无法从 %1 得出名称，请用 --name 指定！")                                                                       \
    X(kCliFileMissing, "找不到文件 %1！")                                                                                         \
    X(kCliNoSuchEntry, "没有名为 %1 的项！")                                                                                      \
    X(kCliEntryExists, "已有名为 %1 的项！要替换它，请加 --replace。")                                                            \
    X(kCliFailedNeedsAdmin, "%1失败！需要管理员权限！")                                                                           \
    X(kCliFailedWithCode, "%1失败！错误代码：%2")                                                                                 \
    X(kCliEditorNotStarted, "无法启动注册表编辑器 %1！")                                                                          \
    X(kCliActionAdd, "添加名为 %1 的项")                                                                                          \
    X(kCliActionDisable, "禁用名为 %1 的项")                                                                                      \
    X(kCliActionEnable, "启用名为 %1 的项")                                                                                       \
    X(kCliDisabled, "已禁用名为 %1 的项！")                                                                                       \
    X(kCliEnabled, "已启用名为 %1 的项！")                                                                                        \
    X(kCliNotSaved, "无法写入文件 %1，未删除！")                                                                                  \
    X(kCliTooLargeToSave, "名为 %1 的项过大，无法保存，未删除！")                                                                 \
    X(kCliChangedWhileSaving, "名为 %1 的项在读取时被修改，无法保存，未删除！")                                                   \
    X(kCliActionSave, "保存名为 %1 的项")                                                                                         \
    X(kCliActionDelete, "删除名为 %1 的项")                                                                                       \
    X(kCliActionRepair, "修复图标")                                                                                               \
    X(kCliActionBackup, "备份")                                                                                                   \
    X(kCliActionRestore, "还原")                                                                                                  \
                                                                                                                                  \
    /* Labels of the registry value types, each followed by the type number in decimal. */                                        \
    X(kTypeLabelNone, "REG_NONE - 字节集，值为：")                                                                                \
    X(kTypeLabelString, "REG_SZ - 字符串值，值为：")                                                                              \
    X(kTypeLabelExpandString, "REG_REG_EXPAND_SZ - 可扩充字符串值，值为：")                                                       \
    X(kTypeLabelBinary, "REG_BINARY - 二进制，值为：")                                                                            \
    X(kTypeLabelDword, "REG_DWORD - DWORD，值为：")                                                                               \
    X(kTypeLabelMultiString, "REG_MULTI_SZ - 多字符串值，值为：")

namespace texts {

// The shown texts, in the active code page. Each array has room for its UTF-8 form, the
// longest of its encodings, and is written only by text::UseCodePage.
#define VENTRIX_DECLARE_TEXT(name, literal) extern char name[];
// Declares one non-const array per entry of the list. The arrays are not const because Encode
// overwrites them in place. Each array's size comes from its definition in Texts.cpp, which is its
// UTF-8 literal, so the arrays hold UTF-8 until text::UseCodePage runs. A new text needs only one
// new X line here. Its code page 936 form must sit at the same position in kCodePage936Texts,
// because Encode looks that array up by the text's index in the list.
VENTRIX_SHOWN_TEXTS(VENTRIX_DECLARE_TEXT)
#undef VENTRIX_DECLARE_TEXT

// One encoding of one text: its bytes, terminating zero included.
struct EncodedText {
    // The bytes can hold zeros inside the text, as kExecutableFilter does, so their length is read
    // from size, not from the first zero.
    const char* bytes;
    // Counts every byte of the literal, the final zero included, as sizeof gives it. Encode copies
    // at most the UTF-8 form's size into the text's array.
    std::size_t size;
};

// The shown texts in code page 936, in list order.
extern const EncodedText kCodePage936Texts[];

// Puts every shown text into `codePage`: UTF-8 for 65001, code page 936 for any other.
void Encode(std::uint32_t codePage);

// Texts that are ASCII, the same bytes in every code page.

// The privilege enabled before an entry is written.
inline constexpr char kDebugPrivilege[] = "SeDebugPrivilege";

// The main window's title.
inline constexpr char kMainTitle[] = "Ventrix1.2";

// Backup and restore.
inline constexpr char kBackupFileName[] = "\\Backup.reg";
// Begins with a backslash, so it is appended to a folder path that has no trailing backslash, in
// the same way as kBackupFileName.
inline constexpr char kRegistryEditor[] = "\\regedit.exe";
// An export command is this start, then the file's path, then kExportCommandEnd. The quote opened
// here is closed by the quote that begins kExportCommandEnd, so a path with spaces stays one
// argument. Regedit's /E writes the named key and everything below it to that file.
inline constexpr char kExportCommandStart[] = "Regedit /E  \"";
// Names the background menu's shell key. Registry paths ignore case, so this is the same key as
// kShellKeyPath, and the export covers first-level entries and the ShortCut cascade with its
// second-level entries.
inline constexpr char kExportCommandEnd[] =
    "\" HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\background\\shell";
// Regedit's /S imports a file without asking for confirmation. The command names no key, because
// the .reg file itself names the keys it writes. That is why a backup naming keys outside the menu
// is refused before it is imported.
inline constexpr char kImportCommandStart[] = "Regedit /S  \"";
// Closes the quote around the file path. An import takes no argument after the path.
inline constexpr char kImportCommandEnd[] = "\"";
// The private folder of a backup or restore: below the system's Windows folder, followed by
// the process id and a number.
inline constexpr char kPrivateFolderStart[] = "\\Temp\\Ventrix-";

// The keys of the background menu: first-level entries below the shell key, second-level
// entries below the cascade's shell key.
inline constexpr char kShellKeyPath[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell";
// Second-level entries sit below the ShortCut entry's own shell subkey, so they exist only within
// ShortCut.
inline constexpr char kCascadeShellKeyPath[] =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Directory\\Background\\shell\\ShortCut\\shell";
// The same keys as value paths below HKEY_LOCAL_MACHINE, each ending in its backslash.
inline constexpr char kShellValuePath[] = "SOFTWARE\\Classes\\Directory\\Background\\shell\\";
// The ShortCut key itself, one level above its shell key. Its values belong to the cascade entry
// rather than to any second-level entry below it.
inline constexpr char kCascadeValuePath[] =
    "SOFTWARE\\Classes\\Directory\\Background\\shell\\ShortCut\\";
// Appending an entry name gives that second-level entry's key below HKEY_LOCAL_MACHINE. For
// example, the name Tools gives SOFTWARE\Classes\Directory\Background\shell\ShortCut\shell\Tools.
inline constexpr char kCascadeShellValuePath[] =
    "SOFTWARE\\Classes\\Directory\\Background\\shell\\ShortCut\\shell\\";

}  // namespace texts
