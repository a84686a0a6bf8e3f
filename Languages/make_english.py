#!/usr/bin/env python3
"""Writes English.txt, the English translation of the program's built-in texts.

A language data file is raw UTF-16 little-endian without a byte-order mark.
Each entry line is "source"="translation"; both sides may use the escapes
\\\\ \\n \\r \\t and \\" . Lines without the three characters "=" are comments.
Run it after changing the table below and commit both files.
"""
import pathlib

ENTRIES = [
    # String table.
    ("关于", "About"),
    ("没有找到SWF文件。", "No SWF file was found."),
    ("目录 “%s” 不存在。是否建立？", 'The folder \\"%s\\" does not exist. Create it?'),
    ("无法创建目录：\\r\\n%s", "Cannot create the folder:\\r\\n%s"),
    ("是", "Yes"),
    ("否", "No"),
    ("转换成功！", "Extraction complete!"),
    ("当前选择", "Current selection"),
    ("未知", "Unknown"),
    ("下列影片没有写入：\\r\\n%s", "These movies were not written:\\r\\n%s"),
    ("同名文件已存在，未覆盖", "a file of that name exists; it was not overwritten"),
    ("正在扫描……", "Scanning..."),
    ("压缩包中有 %s 个成员已损坏，其数据与校验值不符：%s。其影片仍列出，标为“已损坏”。",
     "Archive members damaged, their data not matching their checksum (%s): %s. "
     "Their movies are listed, marked as damaged."),
    ("压缩包中有 %s 个成员声称的大小超出影片可能的大小，已跳过：%s。",
     "Archive members skipped, each claiming more bytes than a movie can be (%s): %s."),
    ("%s（已损坏）", "%s (damaged)"),
    ("是（LZMA）", "Yes (LZMA)"),
    ("导入提前停止：临时文件已达 %s MiB，远超此文件在不重复内容时所能容纳的量。已列出此前找到的影片。",
     "The import stopped early: its temporary files reached %s MiB, far more than this file "
     "can hold without repeating itself. The movies found until then are listed."),
    ("导入提前停止：解压数据已达 %s MiB，远超此文件在不重复内容时所能容纳的量。已列出此前找到的影片。",
     "The import stopped early: its decompressed data reached %s MiB, far more than this file "
     "can hold without repeating itself. The movies found until then are listed."),
    ("没有提取任何影片：列表中没有勾选的影片。",
     "No movie was extracted: the list holds no checked movie."),
    ("正在读取文件……", "Reading the file..."),
    ("正在扫描……已找到 %s 个影片", "Scanning... %s movies found"),
    ("无法确定输出目录 “%s” 的位置：请输入以 / 或 ~/ 开头的路径。",
     'Cannot tell where the folder \\"%s\\" is: enter a path that starts with / or ~/.'),
    ("界面语言", "Language"),
    ("无法播放此影片。", "This movie cannot be played."),
    ("权限不足，拒绝访问。", "Permission denied."),
    ("磁盘空间不足。", "There is not enough space on the disk."),
    ("文件系统为只读。", "The file system is read-only."),
    ("系统找不到指定的路径。", "The path cannot be found."),
    ("已有同名的文件。", "A file of that name is already there."),
    ("这是一个目录，不是文件。", "It is a folder, not a file."),
    ("文件名或路径太长。", "The file name or path is too long."),
    ("放映文件（.exe、.app、.zip 及无扩展名的文件）", "Projectors (.exe, .app, .zip and files without an extension)"),
    ("所有文件", "All files"),
    ("预览已关闭。不带 --no-preview 启动本程序，或在设置文件的 [Preview] 一节中设 "
     "Enabled=1，即可开启预览。",
     "The preview is off. To turn it on, start the program without --no-preview, "
     "or set Enabled=1 in the [Preview] section of the settings file."),
    ("在 %s 中没有找到SWF文件。", "No SWF file was found in %s."),
    ("%s：不是普通文件，无法读取。", "%s: not a regular file; it cannot be read."),
    ("未知的选项 “%s”。\\r\\n%s", 'Unknown option \\"%s\\".\\r\\n%s'),
    ("查找方式：", "How found:"),
    ("在浏览器中播放", "Play in the browser"),
    ("用关联的程序打开", "Open with the associated program"),
    ("无法在浏览器中播放此影片。", "The movie cannot be played in the browser."),
    ("选中一部影片，单击“播放”即在浏览器中播放。",
     'Select a movie and click \\"Play\\" to play it in your browser.'),
    ("无法确定输出目录 “%s” 的位置：请输入完整路径（如 C:\\\\影片）或以 ~\\\\ 开头的路径。",
     'Cannot place the output folder \\"%s\\": type a full path (such as C:\\\\Movies) '
     'or one starting with ~\\\\.'),
    ("“%s”正在浏览器中播放。关闭此对话框即停止播放。",
     'The movie \\"%s\\" is playing in your browser. Close this box to stop it.'),
    # About box.
    ("构建号：", "Build:"),
    ("版权所有 (C) Ardentis", "Copyright (C) Ardentis"),
    ("确定", "OK"),
    # Main dialog.
    ("导入EXE文件", "Import EXE file"),
    ("文件版本：", "File version:"),
    ("文件大小(bytes)：", "File size (bytes):"),
    ("压缩：", "Compressed:"),
    ("影格大小：", "Frame size:"),
    ("影格比率：", "Frame rate:"),
    ("总帧数：", "Frame count:"),
    ("静态", "Static"),
    ("储存至：", "Save to:"),
    ("提取", "Extract"),
    ("播放", "Play"),
    ("原样副本", "Exact copies"),
    # File error reports: the path, then the cause.
    ("%1：未发生错误。", "%1: no error."),
    ("%1：访问时发生了未知错误。", "%1: an unknown error occurred."),
    ("%1：找不到文件。", "%1: file not found."),
    ("%1：含有错误路径。", "%1: the path is not valid."),
    ("%1：打开的文件太多，无法打开。", "%1: cannot be opened, too many files are open."),
    ("%1：拒绝访问。", "%1: access denied."),
    ("%1：文件句柄无效。", "%1: invalid file handle."),
    ("%1：是当前目录，无法删除。", "%1: the current folder cannot be removed."),
    ("%1：目录已满，无法创建。", "%1: cannot be created, the folder is full."),
    ("%1：文件定位失败。", "%1: seek failed."),
    ("%1：存取时发生硬件 I/O 错误。", "%1: hardware I/O error."),
    ("%1：存取时发生共享错误。", "%1: sharing violation."),
    ("%1：存取时发生锁定错误。", "%1: lock violation."),
    ("%1：存取时磁盘已满。", "%1: the disk is full."),
    ("%1：试图存取超过文件结尾的部分。", "%1: attempt to read past the end of the file."),
    ("%1：文件太大（2 GiB 或以上），不支持。",
     "%1: the file is too large (2 GiB or more); it is not supported."),
    ("未命名文件", "Untitled file"),
]

HEADER = [
    "; English translation of the built-in texts.",
    "; Generated by make_english.py; edit the table there.",
    "",
]


def main():
    lines = HEADER + ['"%s"="%s"' % entry for entry in ENTRIES]
    text = "\n".join(lines) + "\n"
    out = pathlib.Path(__file__).with_name("English.txt")
    out.write_bytes(text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
