-- Plant production database for a plant's SQL Server test server: the tables the roll terminal relies on, with
-- the same columns, keys and indexes as sql/sqlite/plant_schema.sql (the embedded engine of the demo and the
-- tests). Run it on an empty database, then plant_routines.sql:
--   sqlcmd -S SERVER -U USER -d DATABASE -i plant_schema.sql -i plant_routines.sql
-- Column types follow what the terminal's statements assume: "text" columns are VARCHAR, "number" columns INT
-- (serials, counts) or FLOAT (kilograms, RPM, counter). Production dates (JOB_DATE, ORDER_DATE, ...) are text
-- "YYYY/MM/DD"; INS_DATE is the server time (GETDATE()) of the insert. Korean texts need a Korean collation
-- (for example Korean_Wansung_CI_AS) on the database.
-- Open work orders and orders without a sample keep SMP_NO and BODY_GUBUN as '' (empty text), not NULL: the
-- closing and correction statements compare them with the empty text read back from the board.

-- Knitting machines. MACH_NAME is the machine number shown on the machine buttons (" 호기" is added on screen).
CREATE TABLE MK_MACHINE (
    MACH_CODE   VARCHAR(10) NOT NULL PRIMARY KEY,
    MACH_NAME   VARCHAR(20) NOT NULL,
    FT_CODE     VARCHAR(2)  NOT NULL,   -- section "01".."07"
    USE_YN      VARCHAR(1)  NOT NULL DEFAULT 'Y'
);
CREATE INDEX IX_MK_MACHINE_SECTION ON MK_MACHINE (FT_CODE, USE_YN, MACH_NAME);

-- Employees; TEAM_CODE is the worker team of a section (3011 .. 3031), USE_OX '0' = active.
CREATE TABLE TCFUSER (
    EMP_CODE    VARCHAR(10) NOT NULL PRIMARY KEY,
    EMP_KNAME   VARCHAR(30) NOT NULL,
    TEAM_CODE   VARCHAR(10),
    USE_OX      VARCHAR(1)  NOT NULL DEFAULT '0'
);
CREATE INDEX IX_TCFUSER_TEAM ON TCFUSER (TEAM_CODE, USE_OX, EMP_KNAME);

-- Customers (companies); CODE is COM_CODE elsewhere.
CREATE TABLE TSL15 (
    CODE        VARCHAR(10) NOT NULL PRIMARY KEY,
    SNAME       VARCHAR(40) NOT NULL,
    SELL_COM    VARCHAR(1)  NOT NULL DEFAULT 'Y',
    TRANS_GUBUN VARCHAR(1)  NOT NULL DEFAULT 'Y'
);
CREATE INDEX IX_TSL15_SNAME ON TSL15 (SNAME);

-- Common codes; body parts of sample orders are UPMUGU_CODE '30', BULRU_CODE '20', CLASS_CODE = BODY_GUBUN.
CREATE TABLE TCF011 (
    UPMUGU_CODE VARCHAR(2)  NOT NULL,
    BULRU_CODE  VARCHAR(2)  NOT NULL,
    CLASS_CODE  VARCHAR(10) NOT NULL,
    CLASS_NAME  VARCHAR(40),
    PRIMARY KEY (UPMUGU_CODE, BULRU_CODE, CLASS_CODE)
);

CREATE TABLE MK_BUYER (
    BUY_CODE    VARCHAR(10) NOT NULL PRIMARY KEY,
    BUY_NAME    VARCHAR(40) NOT NULL
);
CREATE INDEX IX_MK_BUYER_NAME ON MK_BUYER (BUY_NAME);

CREATE TABLE MK_DEPT (
    DEPT_CODE   VARCHAR(10) NOT NULL PRIMARY KEY,
    COM_CODE    VARCHAR(10),
    BUY_CODE    VARCHAR(10),
    DIV_CODE    VARCHAR(10)
);

-- Textile groups. SORT_SEQ is text ('01', '02', ...) so that the blank entry of the group list ('' AS SORT_SEQ)
-- sorts first in both engines.
CREATE TABLE MK_TEXTILE_GROUP (
    TG_CODE     VARCHAR(10) NOT NULL PRIMARY KEY,
    TG_NAME     VARCHAR(40) NOT NULL,
    SORT_SEQ    VARCHAR(4)  NOT NULL
);

-- Style of a purchase order. STYLE_NO '샘플' marks a sample order. IS_MAKE 'Y' = released for production from
-- MAKE_DATE on; PO_DATE the date the order was placed; HOLD_YN 'Y' = order on hold.
CREATE TABLE MK_JSTYLE (
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    STYLE_NO    VARCHAR(30) NOT NULL,
    IS_MAKE     VARCHAR(1)  NOT NULL DEFAULT 'N',
    MAKE_DATE   VARCHAR(10),
    PO_DATE     VARCHAR(10),
    HOLD_YN     VARCHAR(1)  NOT NULL DEFAULT 'N',
    PRIMARY KEY (PO_NO, COM_CODE)
);
CREATE INDEX IX_MK_JSTYLE_CUSTOMER ON MK_JSTYLE (COM_CODE, STYLE_NO);

-- Worksheet (fabric) of an order; CHIM_SU the needle count of the fabric.
CREATE TABLE MK_WORKSHEET (
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    WS_NAME     VARCHAR(60),
    TG_CODE     VARCHAR(10),
    STYLE_NO    VARCHAR(30),
    BUY_CODE    VARCHAR(10),
    DIV_CODE    VARCHAR(10),
    CHIM_SU     INT,
    PRIMARY KEY (PO_NO, COM_CODE, WS_SERL)
);
CREATE INDEX IX_MK_WORKSHEET_GROUP ON MK_WORKSHEET (TG_CODE, PO_NO);

-- Pattern (combo) line of a worksheet; ORDER_KG the ordered quantity of the pattern in kg.
CREATE TABLE MK_WS_PATTERN (
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    NAME_NO     INT NOT NULL,
    GUBUN_NAME  VARCHAR(40),
    ORDER_KG    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (PO_NO, COM_CODE, WS_SERL, NAME_NO)
);

-- Processing step of a worksheet: the memo (SOYO_MEMO, written by the requirement log), the delivery date, the
-- subcontractor and the shipping destination (customer codes of TSL15).
CREATE TABLE MK_WS_STYLE (
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    STEP        INT NOT NULL,
    SOYO_MEMO   VARCHAR(200),
    DELI_DATE   VARCHAR(10),
    SUB_COM     VARCHAR(10),
    OUT_COM     VARCHAR(10),
    PRIMARY KEY (PO_NO, COM_CODE, WS_SERL, STEP)
);
CREATE INDEX IX_MK_WS_STYLE_DELIVERY ON MK_WS_STYLE (DELI_DATE);

-- Shipments of a step and pattern on a date, in kg (the requirement log's today / cumulative shipments).
CREATE TABLE MK_WS_SHIP (
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    STEP        INT NOT NULL,
    NAME_NO     INT NOT NULL,
    SHIP_DATE   VARCHAR(10) NOT NULL,
    OUT_KG      FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX IX_MK_WS_SHIP_STEP ON MK_WS_SHIP (PO_NO, COM_CODE, WS_SERL, STEP, NAME_NO, SHIP_DATE);

-- Sample requests.
CREATE TABLE SMP_MAIN (
    SMP_NO      VARCHAR(20) NOT NULL PRIMARY KEY,
    STYLE_NO    VARCHAR(30)
);
CREATE TABLE SMP_REQ (
    SMP_NO      VARCHAR(20) NOT NULL,
    BODY_GUBUN  VARCHAR(10) NOT NULL,
    SERL        INT NOT NULL,
    WS_NAME     VARCHAR(60),
    ORDER_KG    FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (SMP_NO, BODY_GUBUN, SERL)
);
CREATE TABLE SMP_PATTERN (
    SMP_NO      VARCHAR(20) NOT NULL,
    BODY_GUBUN  VARCHAR(10) NOT NULL,
    SERL        INT NOT NULL,
    GUBUN_NAME  VARCHAR(40),
    PRIMARY KEY (SMP_NO, BODY_GUBUN, SERL)
);

-- Yarn lots registered (received) for an order: the lot picker lists them.
CREATE TABLE MK_LOT_IPHA (
    COM_CODE    VARCHAR(10) NOT NULL,
    PO_NO       VARCHAR(20) NOT NULL,
    WS_SERL     INT NOT NULL,
    NAME_NO     INT NOT NULL,
    LOT_NO      VARCHAR(20) NOT NULL,
    IPHA_DATE   VARCHAR(10) NOT NULL,
    IPHA_KG     FLOAT NOT NULL DEFAULT 0
);
CREATE INDEX IX_MK_LOT_IPHA_ORDER ON MK_LOT_IPHA (COM_CODE, PO_NO, WS_SERL, NAME_NO, IPHA_DATE);

-- A work order placed on a machine. HIDE_YN 'Y' = closed; anything else (NULL, 'N') = open.
CREATE TABLE MK_ROLL_ORDER (
    MACH_CODE   VARCHAR(10) NOT NULL,
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    NAME_NO     INT NOT NULL,
    SERL        INT NOT NULL,
    SMP_NO      VARCHAR(20) NOT NULL DEFAULT '',
    BODY_GUBUN  VARCHAR(10) NOT NULL DEFAULT '',
    LOT_NO      VARCHAR(20),
    CHIM_SU     INT,
    UNITCOUNT   FLOAT,
    ROLL_KG     FLOAT,
    WORK_TIME   FLOAT,
    CHG_RATE    FLOAT,
    INS_DATE    DATETIME,
    HIDE_YN     VARCHAR(1) ,
    IPT_CODE    VARCHAR(2) ,
    WORK_ID     VARCHAR(10),
    PRIMARY KEY (MACH_CODE, PO_NO, COM_CODE, WS_SERL, NAME_NO, SERL)
);
CREATE INDEX IX_MK_ROLL_ORDER_BOARD ON MK_ROLL_ORDER (MACH_CODE, HIDE_YN, INS_DATE);

-- The plan of a work order for one production date and shift.
CREATE TABLE MK_DAY_ORDER (
    ORDER_DATE  VARCHAR(10) NOT NULL,
    DAY_GUBUN   VARCHAR(1)  NOT NULL,
    MACH_CODE   VARCHAR(10) NOT NULL,
    PO_NO       VARCHAR(20) NOT NULL,
    COM_CODE    VARCHAR(10) NOT NULL,
    WS_SERL     INT NOT NULL,
    NAME_NO     INT NOT NULL,
    ORD_SERL    INT NOT NULL,
    TG_CODE     VARCHAR(10),
    TGT_RPM     FLOAT,
    RPM         FLOAT,
    THIS_COUNT  FLOAT,
    ROLL_CNT    INT,
    ORDER_ID    VARCHAR(10),
    WORK_ID     VARCHAR(10),
    MACH_STATUS VARCHAR(10),
    ORDER_KG    FLOAT,
    SMP_NO      VARCHAR(20) NOT NULL DEFAULT '',
    BODY_GUBUN  VARCHAR(10) NOT NULL DEFAULT '',
    CHIM_SU     INT,
    PRIMARY KEY (ORDER_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN)
);
CREATE INDEX IX_MK_DAY_ORDER_ORDER ON MK_DAY_ORDER (PO_NO, COM_CODE, WS_SERL, NAME_NO);

-- One row per produced roll. A roll is identified by (ROLL_NUM, JOB_DATE, MACH_CODE, DAY_GUBUN, ORD_SERL).
CREATE TABLE MK_DAYMAKE (
    JOB_DATE    VARCHAR(10) NOT NULL,
    MACH_CODE   VARCHAR(10) NOT NULL,
    ORD_SERL    INT NOT NULL,
    DAY_GUBUN   VARCHAR(1)  NOT NULL,
    ROLL_NUM    VARCHAR(20) NOT NULL,
    LOT_NO      VARCHAR(20),
    RPM         FLOAT,
    THIS_COUNT  FLOAT,
    WEIGHT      FLOAT,
    REAL_KG     FLOAT,
    IPT_CODE    VARCHAR(2) ,
    MANAGER     VARCHAR(10),
    INS_DATE    DATETIME,
    INS_SCODE   VARCHAR(10),
    PRIMARY KEY (MACH_CODE, JOB_DATE, DAY_GUBUN, ORD_SERL, ROLL_NUM)
);
-- Next roll number (MAX per machine and date).
CREATE INDEX IX_MK_DAYMAKE_ROLL_SEQ ON MK_DAYMAKE (MACH_CODE, JOB_DATE, ROLL_NUM);
-- A roll number names one roll in the whole plant (its barcode finds it again): two terminals serving one
-- machine can never store the same number.
CREATE UNIQUE INDEX UX_MK_DAYMAKE_ROLL_NUM ON MK_DAYMAKE (ROLL_NUM);

-- Weight per lot of a day order, kept by the plant's summary program; the terminal only reads it.
CREATE TABLE MK_DAYMAKE_MAIN (
    JOB_DATE    VARCHAR(10) NOT NULL,
    MACH_CODE   VARCHAR(10) NOT NULL,
    ORD_SERL    INT NOT NULL,
    DAY_GUBUN   VARCHAR(1)  NOT NULL,
    LOT_NO      VARCHAR(20) NOT NULL,
    WEIGHT      FLOAT NOT NULL DEFAULT 0,
    PRIMARY KEY (JOB_DATE, MACH_CODE, ORD_SERL, DAY_GUBUN, LOT_NO)
);
