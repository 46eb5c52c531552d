-- Declared types are read back by the data layer: SHORT, LONG, CURRENCY, DOUBLE,
-- DATETIME, TEXT(n) with n the size in Shift-JIS bytes, MEMO, BIT.
-- Work tables (Temp...) are per-connection and are created at every open.

-- System settings and bookkeeping
CREATE TABLE IF NOT EXISTS UserOP (
    Code SHORT PRIMARY KEY,
    contents TEXT(255) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS zSysFunc (
    Code LONG PRIMARY KEY,
    contents TEXT(50) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS LogIn (
    Code LONG,
    UserName TEXT(128) COLLATE NOCASE,
    "In" DATETIME,
    "Out" DATETIME
);
CREATE INDEX IF NOT EXISTS LogIn_UserName ON LogIn (UserName);

-- Fiscal periods, and the company record kept in the same table
CREATE TABLE IF NOT EXISTS com (
    Ki LONG,
    stKaikei DATETIME,
    edKaikei DATETIME,
    Kaisya TEXT(30) COLLATE NOCASE,
    Tel TEXT(12) COLLATE NOCASE,
    Fax TEXT(12) COLLATE NOCASE,
    yubin TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(30) COLLATE NOCASE,
    Addr2 TEXT(30) COLLATE NOCASE,
    Sime SHORT,
    Siharai SHORT,
    Zeituuchi SHORT,
    HsuType SHORT,
    Hsu SHORT,
    ZeiHizuke DATETIME,
    Zeiritu1 CURRENCY,
    Zeiritu2 CURRENCY
);

-- Postal-code directory
CREATE TABLE IF NOT EXISTS Zip (
    Yubin TEXT(8) COLLATE NOCASE,
    Ken TEXT(10) COLLATE NOCASE,
    KuSiGun TEXT(50) COLLATE NOCASE,
    Machi TEXT(255) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS Zip_Yubin ON Zip (Yubin);

-- Code tables
CREATE TABLE IF NOT EXISTS Yakuin (
    Code SHORT PRIMARY KEY,
    Namae TEXT(50) COLLATE NOCASE,
    Priority SHORT
);

CREATE TABLE IF NOT EXISTS Bukai (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Sibu (
    Code SHORT PRIMARY KEY,
    Namae TEXT(20) COLLATE NOCASE,
    Log TEXT(20) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Sikaku (
    Code SHORT PRIMARY KEY,
    Namae TEXT(20) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS EtcSikaku (
    Code SHORT PRIMARY KEY,
    Namae TEXT(20) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS HaigyouRiyu (
    Code SHORT PRIMARY KEY,
    Namae TEXT(100) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Bunrui (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Katagaki (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Kubun (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Kaigi (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Bu (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS Iin (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE
);

-- Districts: postal codes of each branch
CREATE TABLE IF NOT EXISTS Chiku (
    Code SHORT PRIMARY KEY,
    SibuCode SHORT,
    yubin TEXT(8) COLLATE NOCASE,
    KuSiGun TEXT(30) COLLATE NOCASE,
    Machi TEXT(100) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS Chiku_yubin ON Chiku (yubin);
CREATE INDEX IF NOT EXISTS Chiku_SibuCode ON Chiku (SibuCode);

-- Member register
CREATE TABLE IF NOT EXISTS Kaiin (
    DelFlag SHORT,
    KanriNo TEXT(20) COLLATE NOCASE,
    KaiinNo LONG PRIMARY KEY,
    Kana TEXT(44) COLLATE NOCASE,
    Namae TEXT(44) COLLATE NOCASE,
    NyukaiBi DATETIME,
    TorokuBi DATETIME,
    BirthDay DATETIME,
    Sex SHORT,
    SibuCode SHORT,
    Kojin SHORT,
    Hojin SHORT,
    Syain SHORT,
    Siyonin SHORT,
    SendFlag SHORT,
    PrtFlag SHORT,
    KosinBi DATETIME,
    EditFlag SHORT,
    SyokiToroku DATETIME,
    yubin TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(36) COLLATE NOCASE,
    Addr2 TEXT(64) COLLATE NOCASE,
    Addr3 TEXT(50) COLLATE NOCASE,
    Tel TEXT(13) COLLATE NOCASE,
    Fax TEXT(13) COLLATE NOCASE,
    oNamae TEXT(100) COLLATE NOCASE,
    oYubin TEXT(8) COLLATE NOCASE,
    oAddr1 TEXT(36) COLLATE NOCASE,
    oAddr2 TEXT(64) COLLATE NOCASE,
    oAddr3 TEXT(64) COLLATE NOCASE,
    oTel TEXT(13) COLLATE NOCASE,
    oFax TEXT(13) COLLATE NOCASE,
    Url TEXT(50) COLLATE NOCASE,
    EMAIL TEXT(50) COLLATE NOCASE,
    Fnet TEXT(4) COLLATE NOCASE,
    ID TEXT(10) COLLATE NOCASE,
    Pass TEXT(10) COLLATE NOCASE,
    Kirikae SHORT,
    SikakuCode SHORT,
    Bikou TEXT(255) COLLATE NOCASE,
    hYubin TEXT(8) COLLATE NOCASE,
    Honseki TEXT(100) COLLATE NOCASE,
    MainNamae TEXT(100) COLLATE NOCASE,
    MainYubin TEXT(8) COLLATE NOCASE,
    MainAddr TEXT(100) COLLATE NOCASE,
    MainTel TEXT(13) COLLATE NOCASE,
    MainFax TEXT(13) COLLATE NOCASE,
    SousinBi DATETIME,
    Code SHORT
);
CREATE INDEX IF NOT EXISTS Kaiin_KanriNo ON Kaiin (KanriNo);
CREATE INDEX IF NOT EXISTS Kaiin_SibuCode ON Kaiin (SibuCode);

CREATE TABLE IF NOT EXISTS Bikou (
    KaiinNo LONG PRIMARY KEY,
    Bikou TEXT(255) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS KaiinHonsekiData (
    KaiinNo LONG PRIMARY KEY,
    Yubin1 TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(100) COLLATE NOCASE,
    Tel1 TEXT(13) COLLATE NOCASE,
    Fax1 TEXT(13) COLLATE NOCASE,
    Yubin2 TEXT(8) COLLATE NOCASE,
    Addr2 TEXT(100) COLLATE NOCASE,
    Tel2 TEXT(13) COLLATE NOCASE,
    Fax2 TEXT(13) COLLATE NOCASE,
    Yubin3 TEXT(8) COLLATE NOCASE,
    Addr3 TEXT(100) COLLATE NOCASE,
    Tel3 TEXT(13) COLLATE NOCASE,
    Fax3 TEXT(13) COLLATE NOCASE,
    Yubin4 TEXT(8) COLLATE NOCASE,
    Addr4 TEXT(100) COLLATE NOCASE,
    Tel4 TEXT(13) COLLATE NOCASE,
    Fax4 TEXT(13) COLLATE NOCASE,
    Yubin5 TEXT(8) COLLATE NOCASE,
    Addr5 TEXT(100) COLLATE NOCASE,
    Tel5 TEXT(13) COLLATE NOCASE,
    Fax5 TEXT(13) COLLATE NOCASE
);

CREATE TABLE IF NOT EXISTS EtcSikakuData (
    KanriNo TEXT(20) COLLATE NOCASE,
    KaiinNo LONG,
    EtcSikakuCode SHORT
);
CREATE INDEX IF NOT EXISTS EtcSikakuData_KaiinNo ON EtcSikakuData (KaiinNo);
CREATE INDEX IF NOT EXISTS EtcSikakuData_EtcSikakuCode ON EtcSikakuData (EtcSikakuCode);

CREATE TABLE IF NOT EXISTS BukaiData (
    KanriNo TEXT(20) COLLATE NOCASE,
    KaiinNo LONG,
    BukaiCode SHORT
);
CREATE INDEX IF NOT EXISTS BukaiData_KaiinNo ON BukaiData (KaiinNo);
CREATE INDEX IF NOT EXISTS BukaiData_BukaiCode ON BukaiData (BukaiCode);

CREATE TABLE IF NOT EXISTS YakuinData (
    KanriNo TEXT(20) COLLATE NOCASE,
    KaiinNo LONG,
    stKikan DATETIME,
    edKikan DATETIME,
    Namae TEXT(44) COLLATE NOCASE,
    YakusyokuNamae TEXT(100) COLLATE NOCASE,
    YakuinCode SHORT
);
CREATE INDEX IF NOT EXISTS YakuinData_KaiinNo ON YakuinData (KaiinNo);
CREATE INDEX IF NOT EXISTS YakuinData_YakuinCode ON YakuinData (YakuinCode);

-- Member histories
CREATE TABLE IF NOT EXISTS KaiinHenkouData (
    KaiinNo LONG,
    Eda SHORT,
    HenkouBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

CREATE TABLE IF NOT EXISTS KaiinTorikesiData (
    KaiinNo LONG,
    Eda SHORT,
    TorikesiBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

CREATE TABLE IF NOT EXISTS KaiinHaigyouData (
    KaiinNo LONG,
    Eda SHORT,
    HaigyouBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

CREATE TABLE IF NOT EXISTS KaiinSyobunData (
    KaiinNo LONG,
    Eda SHORT,
    Syobun1Bi DATETIME,
    Syobun2Bi DATETIME,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

CREATE TABLE IF NOT EXISTS KaiinSaihakouData (
    KaiinNo LONG,
    Eda SHORT,
    HakouBi DATETIME,
    stTeisiBi DATETIME,
    edTeisiBi DATETIME,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

CREATE TABLE IF NOT EXISTS KaiinKosinData (
    KaiinNo LONG,
    Eda SHORT,
    KosinBi DATETIME,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, Eda)
);

-- Assistants and their histories
CREATE TABLE IF NOT EXISTS Hojo (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    KanriNo TEXT(20) COLLATE NOCASE,
    Kana TEXT(36) COLLATE NOCASE,
    Namae TEXT(36) COLLATE NOCASE,
    yubin TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(36) COLLATE NOCASE,
    Addr2 TEXT(64) COLLATE NOCASE,
    Addr3 TEXT(64) COLLATE NOCASE,
    Tel TEXT(13) COLLATE NOCASE,
    Fax TEXT(13) COLLATE NOCASE,
    BirthDay DATETIME,
    DelFlag SHORT,
    SousinBi DATETIME
);
CREATE INDEX IF NOT EXISTS Hojo_KaiinNo ON Hojo (KaiinNo);

CREATE TABLE IF NOT EXISTS HojoSechiData (
    Code LONG,
    Eda SHORT,
    SechiBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (Code, Eda)
);

CREATE TABLE IF NOT EXISTS HojoHenkouData (
    Code LONG,
    Eda SHORT,
    HenkouBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (Code, Eda)
);

CREATE TABLE IF NOT EXISTS HojoHaisiData (
    Code LONG,
    Eda SHORT,
    HaisiBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (Code, Eda)
);

CREATE TABLE IF NOT EXISTS HojoKosinData (
    Code LONG,
    Eda SHORT,
    KosinBi DATETIME,
    Riyuu TEXT(255) COLLATE NOCASE,
    SousinBi DATETIME,
    PRIMARY KEY (Code, Eda)
);

-- Member selection work tables
CREATE TEMP TABLE IF NOT EXISTS TempJoken (
    KaiinNo LONG,
    YakuinCode SHORT,
    BukaiCode SHORT,
    jYubin TEXT(8) COLLATE NOCASE,
    oYubin TEXT(8) COLLATE NOCASE,
    SendFlag SHORT,
    Yubin TEXT(8) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS temp.TempJoken_KaiinNo ON TempJoken (KaiinNo);

-- Member export work table (one row per exported member)
CREATE TEMP TABLE IF NOT EXISTS TempKaiin (
    "管理番号" TEXT(20) COLLATE NOCASE,
    "会員番号" LONG,
    "支部" TEXT(20) COLLATE NOCASE,
    "登録年月日" DATETIME,
    "入会年月日" DATETIME,
    "フリガナ" TEXT(44) COLLATE NOCASE,
    "氏名" TEXT(44) COLLATE NOCASE,
    "性別" TEXT(4) COLLATE NOCASE,
    "生年月日" DATETIME,
    "資格" TEXT(20) COLLATE NOCASE,
    "郵便番号" TEXT(8) COLLATE NOCASE,
    "住所０" TEXT(36) COLLATE NOCASE,
    "住所１" TEXT(64) COLLATE NOCASE,
    "住所２" TEXT(50) COLLATE NOCASE,
    "電話番号" TEXT(13) COLLATE NOCASE,
    "FAX番号" TEXT(13) COLLATE NOCASE,
    "事務所名称" TEXT(100) COLLATE NOCASE,
    "事務所郵便番号" TEXT(8) COLLATE NOCASE,
    "事務所住所０" TEXT(36) COLLATE NOCASE,
    "事務所住所１" TEXT(64) COLLATE NOCASE,
    "事務所住所２" TEXT(64) COLLATE NOCASE,
    "事務所電話番号" TEXT(13) COLLATE NOCASE,
    "事務所FAX番号" TEXT(13) COLLATE NOCASE,
    "備考" TEXT(255) COLLATE NOCASE,
    "本籍郵便番号" TEXT(8) COLLATE NOCASE,
    "本籍" TEXT(100) COLLATE NOCASE,
    "主たる事務所名称" TEXT(100) COLLATE NOCASE,
    "主たる事務所の所在地郵便番号" TEXT(8) COLLATE NOCASE,
    "主たる事務所の所在地" TEXT(100) COLLATE NOCASE,
    "事務所個人開業" TEXT(4) COLLATE NOCASE,
    "事務所社員" SHORT,
    "事務所使用人" SHORT,
    "印刷抑止" SHORT,
    "自宅送付" SHORT,
    "FAX切替" SHORT,
    "URL" TEXT(50) COLLATE NOCASE,
    "EMAIL" TEXT(50) COLLATE NOCASE,
    "Fネット番号" TEXT(4) COLLATE NOCASE,
    "ID" TEXT(10) COLLATE NOCASE,
    "Pass" TEXT(10) COLLATE NOCASE,
    "弁護士" SHORT DEFAULT 0,
    "弁理士" SHORT DEFAULT 0,
    "会計士" SHORT DEFAULT 0,
    "税理士" SHORT DEFAULT 0,
    "司法書士" SHORT DEFAULT 0,
    "建築士" SHORT DEFAULT 0,
    "調査士" SHORT DEFAULT 0,
    "社労士" SHORT DEFAULT 0,
    "宅建主任" SHORT DEFAULT 0,
    "測量士" SHORT DEFAULT 0,
    "不動産鑑定士" SHORT DEFAULT 0,
    "海事代理人" SHORT DEFAULT 0,
    "その他" SHORT DEFAULT 0,
    "変更年月日" DATETIME,
    "変更理由" TEXT(255) COLLATE NOCASE,
    "取消年月日" DATETIME,
    "取消理由" TEXT(255) COLLATE NOCASE,
    "法１４条－処分年月日１" DATETIME,
    "法１４条－処分年月日２" DATETIME,
    "カルメド証再発行日" TEXT(20) COLLATE NOCASE,
    "カルメド証業務停止期間１" DATETIME,
    "カルメド証業務停止期間２" DATETIME,
    "役員1" TEXT(44) COLLATE NOCASE,
    "開始年月日1" DATETIME,
    "終了年月日1" DATETIME,
    "役員2" TEXT(44) COLLATE NOCASE,
    "開始年月日2" DATETIME,
    "終了年月日2" DATETIME,
    "役員3" TEXT(44) COLLATE NOCASE,
    "開始年月日3" DATETIME,
    "終了年月日3" DATETIME,
    "専門部会1" TEXT(30) COLLATE NOCASE,
    "専門部会2" TEXT(30) COLLATE NOCASE,
    "専門部会3" TEXT(30) COLLATE NOCASE
);

-- Dues rates, roster and month calendars
CREATE TABLE IF NOT EXISTS Kaihi (
    Nendo SHORT PRIMARY KEY,
    Nyukaikin CURRENCY,
    Kaihi CURRENCY,
    Renmei CURRENCY
);

CREATE TABLE IF NOT EXISTS KaiinKaihi (
    KaiinNo LONG,
    SibuCode SHORT,
    Yubin TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(36) COLLATE NOCASE,
    Addr2 TEXT(64) COLLATE NOCASE,
    Addr3 TEXT(64) COLLATE NOCASE,
    Tel TEXT(13) COLLATE NOCASE,
    Fax TEXT(13) COLLATE NOCASE,
    EinenFlag SHORT,
    Renmei SHORT,
    NyukaiBi DATETIME,
    TaikaiBi DATETIME,
    OldSibuCode SHORT,
    Hizuke DATETIME,
    RenmeiNyukaiBi DATETIME,
    RenmeiTaikaiBi DATETIME,
    DelFlag SHORT,
    SousinBi DATETIME,
    PRIMARY KEY (KaiinNo, SibuCode)
);
CREATE INDEX IF NOT EXISTS KaiinKaihi_SibuCode ON KaiinKaihi (SibuCode);

CREATE TABLE IF NOT EXISTS KaiinRenmeiData (
    KaiinNo LONG,
    Nendo SHORT,
    Kaihi CURRENCY,
    PRIMARY KEY (KaiinNo, Nendo)
);

-- Month cells are stored in fiscal order April to March: their positions are fixed.
CREATE TABLE IF NOT EXISTS NyukinData (
    KaiinNo LONG,
    Nendo SHORT,
    SibuCode SHORT,
    "4" SHORT,
    "5" SHORT,
    "6" SHORT,
    "7" SHORT,
    "8" SHORT,
    "9" SHORT,
    "10" SHORT,
    "11" SHORT,
    "12" SHORT,
    "1" SHORT,
    "2" SHORT,
    "3" SHORT,
    SousinBi DATETIME,
    JusinBi DATETIME,
    UNIQUE (KaiinNo, Nendo, SibuCode)
);
CREATE INDEX IF NOT EXISTS NyukinData_Nendo ON NyukinData (Nendo, SibuCode);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS NyukinData_Unsent ON NyukinData (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

CREATE TABLE IF NOT EXISTS RenmeiData (
    KaiinNo LONG,
    Nendo SHORT,
    SibuCode SHORT,
    "4" SHORT,
    "5" SHORT,
    "6" SHORT,
    "7" SHORT,
    "8" SHORT,
    "9" SHORT,
    "10" SHORT,
    "11" SHORT,
    "12" SHORT,
    "1" SHORT,
    "2" SHORT,
    "3" SHORT,
    SousinBi DATETIME,
    JusinBi DATETIME,
    UNIQUE (KaiinNo, Nendo, SibuCode)
);
CREATE INDEX IF NOT EXISTS RenmeiData_Nendo ON RenmeiData (Nendo, SibuCode);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS RenmeiData_Unsent ON RenmeiData (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

-- Payments (one row per paid month)
CREATE TABLE IF NOT EXISTS Nyukin (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    SibuCode SHORT,
    NenGetu LONG,
    Hizuke DATETIME,
    Gaku CURRENCY,
    HHizuke DATETIME,
    SousinBi DATETIME,
    JusinBi DATETIME
);
-- A member's payments by month, with the branch and the refund date: every look-up of whether a
-- month is paid (a member's month, or the months of his fiscal-year row in one range) reads the
-- index alone, no table row, and so do the writers that find a member's payment of a month.
CREATE INDEX IF NOT EXISTS Nyukin_Member ON Nyukin (KaiinNo, NenGetu, SibuCode, HHizuke);
CREATE INDEX IF NOT EXISTS Nyukin_Hizuke ON Nyukin (Hizuke);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS Nyukin_Unsent ON Nyukin (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

CREATE TABLE IF NOT EXISTS Renmei (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    SibuCode SHORT,
    NenGetu LONG,
    Hizuke DATETIME,
    Gaku CURRENCY,
    HHizuke DATETIME,
    SousinBi DATETIME,
    JusinBi DATETIME
);
-- As Nyukin_Member.
CREATE INDEX IF NOT EXISTS Renmei_Member ON Renmei (KaiinNo, NenGetu, SibuCode, HHizuke);
CREATE INDEX IF NOT EXISTS Renmei_Hizuke ON Renmei (Hizuke);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS Renmei_Unsent ON Renmei (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

-- Dues list and totals work tables
CREATE TEMP TABLE IF NOT EXISTS TempNyukin (
    SibuCode SHORT,
    KaiinNo LONG,
    Code SHORT,
    Namae TEXT(44) COLLATE NOCASE,
    Hizuke DATETIME,
    Nyukin CURRENCY,
    HHizuke DATETIME,
    AHizuke DATETIME,
    Azukari CURRENCY,
    AHHizuke DATETIME
);

CREATE TEMP TABLE IF NOT EXISTS TempNendoMinyu (
    SibuCode SHORT,
    SiKuGun TEXT(50) COLLATE NOCASE,
    KaiinNo LONG,
    Nendo LONG,
    TukiSuu LONG,
    Gaku LONG,
    Start TEXT(10) COLLATE NOCASE,
    "End" TEXT(10) COLLATE NOCASE
);

CREATE TEMP TABLE IF NOT EXISTS TempMinyu (
    SibuCode SHORT,
    SiKuGun TEXT(50) COLLATE NOCASE,
    KaiinNo LONG,
    TukiSuu LONG,
    Gaku LONG,
    Start TEXT(10) COLLATE NOCASE,
    "End" TEXT(10) COLLATE NOCASE
);

CREATE TEMP TABLE IF NOT EXISTS TempSyukei (
    SibuCode SHORT,
    SibuNamae TEXT(20) COLLATE NOCASE,
    Kubun SHORT,
    KaiinSuu LONG,
    NyukinSuu LONG,
    TyutoSuu LONG,
    EinenSuu LONG,
    Kurikosi CURRENCY,
    GokeiKaihi LONG,
    nyukin LONG,
    Minyu LONG
);

-- Deposits
CREATE TABLE IF NOT EXISTS KaihiAzukari (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    SibuCode SHORT,
    NenGetu LONG,
    Hizuke DATETIME,
    Gaku CURRENCY,
    HHizuke DATETIME,
    FHizuke DATETIME,
    orgGaku CURRENCY,
    SousinBi DATETIME,
    JusinBi DATETIME
);
CREATE INDEX IF NOT EXISTS KaihiAzukari_KaiinNo ON KaihiAzukari (KaiinNo, Hizuke);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS KaihiAzukari_Unsent ON KaihiAzukari (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

CREATE TABLE IF NOT EXISTS Azukari (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    SibuCode SHORT,
    NenGetu LONG,
    Hizuke DATETIME,
    Gaku CURRENCY,
    HHizuke DATETIME,
    FHizuke DATETIME,
    orgGaku CURRENCY,
    SousinBi DATETIME,
    JusinBi DATETIME
);
CREATE INDEX IF NOT EXISTS Azukari_KaiinNo ON Azukari (KaiinNo, Hizuke);
-- The rows a branch extraction still has to send (neither sent nor received).
CREATE INDEX IF NOT EXISTS Azukari_Unsent ON Azukari (SibuCode) WHERE SousinBi IS NULL AND JusinBi IS NULL;

CREATE TEMP TABLE IF NOT EXISTS TempAzukari (
    KaiinNo LONG,
    Gaku CURRENCY
);

-- Minutes and their detail tables
CREATE TABLE IF NOT EXISTS Gijiroku (
    Code LONG PRIMARY KEY,
    Gidai1 TEXT(60) COLLATE NOCASE,
    Gidai2 TEXT(60) COLLATE NOCASE,
    sHizuke DATETIME,
    eHizuke DATETIME,
    Basyo TEXT(60) COLLATE NOCASE,
    Tekiyo TEXT(120) COLLATE NOCASE,
    Hizuke DATETIME,
    Jikan SHORT,
    Fun SHORT,
    KaigiCode SHORT,
    BuCode1 SHORT,
    BukaiCode1 SHORT,
    BuCode2 SHORT,
    BukaiCode2 SHORT,
    IinCode SHORT,
    DelFlag SHORT
);
CREATE INDEX IF NOT EXISTS Gijiroku_Hizuke ON Gijiroku (Hizuke);

CREATE TABLE IF NOT EXISTS GijirokuGian (
    Code LONG,
    Eda SHORT,
    Gian TEXT(255) COLLATE NOCASE,
    Kahi SHORT,
    UNIQUE (Code, Eda)
);

CREATE TABLE IF NOT EXISTS GijirokuKaiin (
    Code LONG,
    Eda SHORT,
    KaiinNo LONG,
    Kubun SHORT,
    Kotuhi CURRENCY,
    Nitou CURRENCY,
    Koen CURRENCY,
    Tomari CURRENCY,
    Rei CURRENCY,
    Kosi CURRENCY,
    Kondan SHORT,
    Yaku SHORT,
    UNIQUE (Code, Eda)
);

CREATE TABLE IF NOT EXISTS GijirokuSyuseki (
    Code LONG,
    Eda SHORT,
    KaiinNo LONG,
    Namae TEXT(50) COLLATE NOCASE,
    Kubun SHORT,
    Kotuhi CURRENCY,
    Nitou CURRENCY,
    Koen CURRENCY,
    Tomari CURRENCY,
    Rei CURRENCY,
    Kosi CURRENCY,
    Kondan SHORT,
    Yaku SHORT,
    UNIQUE (Code, Eda)
);

CREATE TABLE IF NOT EXISTS GijirokuYosan (
    Code LONG,
    Eda SHORT,
    Hizuke DATETIME,
    Tekiyo TEXT(255) COLLATE NOCASE,
    Gaku CURRENCY,
    UNIQUE (Code, Eda)
);

CREATE TABLE IF NOT EXISTS GKotuhi (
    Code LONG,
    Eda SHORT,
    KaiinNo LONG,
    Namae TEXT(50) COLLATE NOCASE,
    Kubun SHORT,
    Kotuhi CURRENCY,
    Nitou CURRENCY,
    Koen CURRENCY,
    Tomari CURRENCY,
    Rei CURRENCY,
    Kosi CURRENCY,
    Kondan SHORT,
    Yaku SHORT,
    UNIQUE (Code, Eda)
);

CREATE TABLE IF NOT EXISTS GKeihi (
    Code LONG,
    Eda SHORT,
    Hizuke DATETIME,
    Tekiyo TEXT(255) COLLATE NOCASE,
    Gaku CURRENCY,
    UNIQUE (Code, Eda)
);

-- Officer and specialist-section rosters
CREATE TABLE IF NOT EXISTS YakuinKaiin (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    OyaKaiinNo LONG,
    Kubun SHORT,
    BuCode SHORT,
    Yakusyoku TEXT(20) COLLATE NOCASE
);
CREATE INDEX IF NOT EXISTS YakuinKaiin_KaiinNo ON YakuinKaiin (KaiinNo);

CREATE TABLE IF NOT EXISTS BukaiKaiin (
    Code LONG PRIMARY KEY,
    KaiinNo LONG,
    BukaiCode SHORT
);
CREATE INDEX IF NOT EXISTS BukaiKaiin_KaiinNo ON BukaiKaiin (KaiinNo);
CREATE INDEX IF NOT EXISTS BukaiKaiin_BukaiCode ON BukaiKaiin (BukaiCode);

-- Budgets and expense vouchers
CREATE TABLE IF NOT EXISTS Yosan (
    Nendo SHORT,
    Eda SHORT,
    BuCode SHORT,
    BukaiCode SHORT,
    Yosan CURRENCY,
    UNIQUE (Nendo, Eda)
);

CREATE TEMP TABLE IF NOT EXISTS TempYosan (
    Kubun SHORT,
    BuCode SHORT,
    BuNamae TEXT(30) COLLATE NOCASE,
    BukaiCode SHORT,
    BukaiNamae TEXT(30) COLLATE NOCASE,
    Yosan CURRENCY
);

CREATE TABLE IF NOT EXISTS Keihi (
    Code LONG,
    KaiinNo LONG,
    Eda SHORT,
    Kubun SHORT,
    Hizuke DATETIME,
    Tekiyo TEXT(255) COLLATE NOCASE,
    Gaku CURRENCY
);
CREATE INDEX IF NOT EXISTS Keihi_Code ON Keihi (Code);
CREATE INDEX IF NOT EXISTS Keihi_KaiinNo ON Keihi (KaiinNo);

-- Commendations
CREATE TABLE IF NOT EXISTS HyosyouJoken (
    Code SHORT PRIMARY KEY,
    Namae TEXT(30) COLLATE NOCASE,
    NenSuu SHORT,
    Kaisuu SHORT,
    Kubun SHORT
);

CREATE TABLE IF NOT EXISTS HyosyouYakuinData (
    Code SHORT,
    YakuinCode SHORT,
    PRIMARY KEY (Code, YakuinCode)
);

CREATE TEMP TABLE IF NOT EXISTS TempHyosyou (
    KaiinNo LONG,
    HojoCode LONG,
    Kubun SHORT,
    Namae TEXT(30) COLLATE NOCASE,
    KaiSuu SHORT,
    Hizuke DATETIME
);

CREATE TABLE IF NOT EXISTS HyosyouData (
    Code LONG PRIMARY KEY,
    Kubun SHORT,
    HyosyouCode SHORT,
    Namae TEXT(30) COLLATE NOCASE,
    KaiinNo LONG,
    HojoCode LONG,
    Hizuke DATETIME
);
CREATE INDEX IF NOT EXISTS HyosyouData_KaiinNo ON HyosyouData (KaiinNo);

-- Non-member register
CREATE TABLE IF NOT EXISTS KaiinGai (
    Code LONG PRIMARY KEY,
    Kana TEXT(30) COLLATE NOCASE,
    Namae TEXT(50) COLLATE NOCASE,
    yubin TEXT(8) COLLATE NOCASE,
    Addr1 TEXT(50) COLLATE NOCASE,
    Addr2 TEXT(50) COLLATE NOCASE,
    Addr3 TEXT(50) COLLATE NOCASE,
    Tel TEXT(13) COLLATE NOCASE,
    Fax TEXT(13) COLLATE NOCASE,
    Katagaki TEXT(50) COLLATE NOCASE,
    BunruiCode SHORT,
    KubunCode SHORT,
    DelFlag SHORT
);

-- Duty-request booklets
CREATE TABLE IF NOT EXISTS SeikyuNo (
    Code LONG,
    Eda SHORT,
    KaiinNo LONG,
    Dno LONG,
    SeikyuNo TEXT(20) COLLATE NOCASE,
    EdSeikyuNo TEXT(20) COLLATE NOCASE,
    Hizuke DATETIME,
    Flag SHORT,
    CHizuke DATETIME,
    UNIQUE (Code, Eda)
);
CREATE INDEX IF NOT EXISTS SeikyuNo_KaiinNo ON SeikyuNo (KaiinNo);
