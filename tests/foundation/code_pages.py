#!/usr/bin/env python3
"""What each encoding that a declaration may name makes of its bytes, as Python's codecs read them.

Writes one line a case: the name that the declaration gives, the bytes of a text element's content in hex, and the
element "<a>...</a>" as UTF-8 in hex, or "-" where the bytes are no text. Under its first name each encoding is swept:
every byte alone, every byte that may follow one that begins a longer character, and so on, a byte at a time. Under
every name, a text of the encoding's characters as Python writes it under that name, as a writer would.
"""

import codecs
import sys

# Python's codec of each encoding, and the names under which the library takes it.
ENCODINGS = [
    ('ascii', 'us-ascii ascii iso-ir-6 ANSI_X3.4-1968 ansi_x3.4-1986 iso646-us us IBM367 cp367 csASCII'),
    ('iso8859_1', 'iso-8859-1 ISO_8859-1 iso-latin-1 iso-ir-100 latin1 l1 IBM819 cp819 csISOLatin1'),
    ('iso8859_2', 'iso-8859-2 ISO_8859-2 iso-ir-101 latin2 l2 csISOLatin2'),
    ('iso8859_3', 'iso-8859-3 ISO_8859-3 iso-ir-109 latin3 l3 csISOLatin3'),
    ('iso8859_4', 'iso-8859-4 ISO_8859-4 iso-ir-110 latin4 l4 csISOLatin4'),
    ('iso8859_5', 'iso-8859-5 ISO_8859-5 iso-ir-144 cyrillic csISOLatinCyrillic'),
    ('iso8859_6', 'iso-8859-6 ISO_8859-6 iso-ir-127 ECMA-114 ASMO-708 arabic csISOLatinArabic'),
    ('iso8859_7', 'iso-8859-7 ISO_8859-7 iso-ir-126 ELOT_928 ECMA-118 greek greek8 csISOLatinGreek'),
    ('iso8859_8', 'iso-8859-8 ISO_8859-8 iso-ir-138 hebrew csISOLatinHebrew'),
    ('iso8859_9', 'iso-8859-9 ISO_8859-9 iso-ir-148 latin5 l5 csISOLatin5'),
    ('iso8859_10', 'iso-8859-10 iso-ir-157 latin6 l6 csISOLatin6'),
    ('iso8859_11', 'iso-8859-11'),
    ('iso8859_13', 'iso-8859-13 csISO885913'),
    ('iso8859_14', 'iso-8859-14 ISO_8859-14 iso-ir-199 latin8 iso-celtic l8 csISO885914'),
    ('iso8859_15', 'iso-8859-15 ISO_8859-15 Latin-9 csISO885915'),
    ('iso8859_16', 'iso-8859-16 ISO_8859-16 iso-ir-226 latin10 l10 csISO885916'),
    ('cp874', 'windows-874 cswindows874 cp874'),
    *[('cp%d' % page, 'windows-%d cswindows%d cp%d' % (page, page, page)) for page in range(1250, 1259)],
    ('cp932', 'Shift_JIS MS_Kanji csShiftJIS Windows-31J csWindows31J windows-932 cp932'),
    ('gbk', 'GBK CP936 MS936 windows-936 csGBK GB2312 csGB2312'),
    ('cp949', 'EUC-KR csEUCKR KS_C_5601-1987 KS_C_5601-1989 KSC_5601 iso-ir-149 korean csKSC56011987 windows-949 '
              'cp949'),
    ('cp950', 'Big5 csBig5 windows-950 cp950'),
    ('euc_jp', 'EUC-JP Extended_UNIX_Code_Packed_Format_for_Japanese csEUCPkdFmtJapanese'),
    ('koi8_r', 'KOI8-R csKOI8R'),
    ('koi8_u', 'KOI8-U csKOI8U'),
    ('mac_roman', 'macintosh mac csMacintosh'),
    ('cp437', 'IBM437 cp437 csPC8CodePage437'),
    ('cp775', 'IBM775 cp775 csPC775Baltic'),
    ('cp850', 'IBM850 cp850 csPC850Multilingual'),
    ('cp852', 'IBM852 cp852 csPCp852'),
    ('cp855', 'IBM855 cp855 csIBM855'),
    ('cp857', 'IBM857 cp857 csIBM857'),
    ('cp860', 'IBM860 cp860 csIBM860'),
    ('cp861', 'IBM861 cp861 cp-is csIBM861'),
    ('cp862', 'IBM862 cp862 csPC862LatinHebrew'),
    ('cp863', 'IBM863 cp863 csIBM863'),
    ('cp865', 'IBM865 cp865 csIBM865'),
    ('cp866', 'IBM866 cp866 csIBM866'),
    ('cp869', 'IBM869 cp869 cp-gr csIBM869'),
]


def in_950s_gap(sequence):
    return len(sequence) == 2 and (sequence[0] == 0xC6 and sequence[1] >= 0xA1 or sequence[0] in (0xC7, 0xC8))


# Where the library reads otherwise than Python's codec, and why: the characters it reads instead, or None.
DIFFERENCES = {
    # Python reads 0x80 as U+0080 and the bytes that Windows-31J leaves undefined as characters for private use.
    'cp932': lambda s: None if s in (b'\x80', b'\xa0', b'\xfd', b'\xfe', b'\xff') else ...,
    # Code page 936 has the euro sign, which GBK itself lacks.
    'gbk': lambda s: '\u20ac' if s == b'\x80' else ...,
    # Python has characters for the rows that code page 950 leaves to private use.
    'cp950': lambda s: None if in_950s_gap(s) else ...,
    # Code page 1255 has the Hebrew point holam haser for vav, which Python's table lacks.
    'cp1255': lambda s: '\u05ba' if s == b'\xca' else ...,
    # The platform reads these two as Belarusian letters, not as the box drawings of KOI8-U.
    'koi8_u': lambda s: None if s in (b'\xae', b'\xbe') else ...,
    # The platform reads 0xBD as the ohm sign, not the Greek capital omega, and 0xF0, for private use, as nothing.
    'mac_roman': lambda s: None if s in (b'\xbd', b'\xf0') else ...,
}

# Text beyond one byte a character, for the encodings that have it.
WIDER_TEXT = {
    'cp932': '照明器具の配光、ｶﾀｶﾅ①',
    'gbk': '灯具的配光曲线',
    'cp949': '조명 기구의 배광',
    'cp950': '燈具的配光曲線',
    'euc_jp': '照明器具の配光、ｶﾀｶﾅ丂',
}


def element(codec, sequence):
    """The element around `sequence` as Python reads it, in UTF-8 hex, or '-'."""
    read = DIFFERENCES.get(codec, lambda s: ...)(sequence)
    if read is ...:
        try:
            read = sequence.decode(codec)
        except UnicodeDecodeError:
            read = None
    return '-' if read is None else ('<a>' + read + '</a>').encode('utf-8').hex()


def begins_longer(codec, sequence):
    if DIFFERENCES.get(codec, lambda s: ...)(sequence) is not ...:
        return False
    decoder = codecs.getincrementaldecoder(codec)()
    try:
        return decoder.decode(sequence, final=False) == ''
    except UnicodeDecodeError:
        return False


def sweep(codec):
    pending = [bytes([byte]) for byte in range(1, 256)]
    while pending:
        sequence = pending.pop()
        yield sequence
        if begins_longer(codec, sequence) and len(sequence) < 3:
            pending.extend(sequence + bytes([byte]) for byte in range(1, 256))


def text_of(codec):
    """Every character of one byte but the markup's own, and the wider ones."""
    characters = []
    for byte in range(0x20, 0x100):
        sequence = bytes([byte])
        if chr(byte) in '<&' or element(codec, sequence) == '-':
            continue
        characters.append(DIFFERENCES.get(codec, lambda s: ...)(sequence))
        if characters[-1] is ...:
            characters[-1] = sequence.decode(codec)
    return ''.join(characters) + WIDER_TEXT.get(codec, '')


def main():
    with open(sys.argv[1], 'w') as out:
        for codec, names in ENCODINGS:
            names = names.split()
            for sequence in sweep(codec):
                out.write('%s %s %s\n' % (names[0], sequence.hex(), element(codec, sequence)))
            text = text_of(codec)
            for name in names:
                try:
                    writer = codecs.lookup(name).name
                except LookupError:
                    writer = codec
                written = ''.join(c for c in text if c.encode(writer, 'ignore').decode(writer, 'ignore') == c)
                out.write('%s %s %s\n' % (name, written.encode(writer).hex(), ('<a>' + written + '</a>').encode().hex()))


main()
