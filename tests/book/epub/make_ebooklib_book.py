#!/usr/bin/python3
"""Writes a small Chinese EPUB 3 book with ebooklib, as Python tools make them.

    make_ebooklib_book.py OUTPUT.epub

Three chapters of 40 paragraphs ("<h1>" heading, "<p>" paragraphs, a "&" and
a "<" written as references), with ebooklib's navigation document and NCX.
"""
import sys

from ebooklib import epub

CHAPTERS = [
    ("第一章 入山", "山路弯弯 & 云雾缭绕 <行人稀少>"),
    ("第二章 遇雨", "雨落山林，溪水渐涨，鸟雀无声。"),
    ("第三章 归来", "天色放晴，炊烟升起，故人相迎。"),
]


def escaped(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


book = epub.EpubBook()
book.set_identifier("tavrelo-ebooklib-test")
book.set_title("山中小记")
book.set_language("zh")
book.add_author("无名氏")
chapters = []
for number, (heading, line) in enumerate(CHAPTERS, 1):
    chapter = epub.EpubHtml(title=heading, file_name=f"chap_{number}.xhtml", lang="zh")
    paragraphs = "\n".join(f"<p>{escaped(line)}第{i}段。</p>" for i in range(1, 41))
    chapter.content = f"<h1>{heading}</h1>\n{paragraphs}"
    book.add_item(chapter)
    chapters.append(chapter)
book.toc = chapters
book.add_item(epub.EpubNcx())
book.add_item(epub.EpubNav())
book.spine = ["nav"] + chapters
epub.write_epub(sys.argv[1], book)
