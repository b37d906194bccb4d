-- The plant's server-side routines the roll terminal calls, for a plant's SQL Server test server (after
-- plant_schema.sql). The same meaning as the SELECT templates of sql/sqlite/plant_routines.sql, which the terminal's
-- T-SQL dialect adapter uses on SQLite; see there for the contracts.

IF OBJECT_ID('DBO.MAKE_JAN') IS NOT NULL DROP FUNCTION DBO.MAKE_JAN
GO
-- Production balance of an order in kg: the weight of every roll knitted for the order minus its ordered quantity
-- (the worksheet pattern's, or for a sample order the sample request line's). Negative while production remains;
-- above 0 the order is over-produced.
CREATE FUNCTION DBO.MAKE_JAN (@COM_CODE VARCHAR(10), @PO_NO VARCHAR(20), @WS_SERL INT, @NAME_NO INT,
                              @SMP_NO VARCHAR(20), @BODY_GUBUN VARCHAR(10))
RETURNS FLOAT
AS
BEGIN
    DECLARE @MADE FLOAT, @ORDERED FLOAT
    SELECT @MADE = ISNULL(SUM(R.WEIGHT), 0)
      FROM MK_DAY_ORDER O
      JOIN MK_DAYMAKE R
        ON R.MACH_CODE = O.MACH_CODE AND R.JOB_DATE = O.ORDER_DATE
       AND R.DAY_GUBUN = O.DAY_GUBUN AND R.ORD_SERL = O.ORD_SERL
     WHERE O.PO_NO = @PO_NO AND O.COM_CODE = @COM_CODE AND O.WS_SERL = @WS_SERL AND O.NAME_NO = @NAME_NO
    IF ISNULL(@SMP_NO, '') = ''
        SELECT @ORDERED = ISNULL((SELECT P.ORDER_KG FROM MK_WS_PATTERN P
                                   WHERE P.PO_NO = @PO_NO AND P.COM_CODE = @COM_CODE
                                     AND P.WS_SERL = @WS_SERL AND P.NAME_NO = @NAME_NO), 0)
    ELSE
        SELECT @ORDERED = ISNULL((SELECT Q.ORDER_KG FROM SMP_REQ Q
                                   WHERE Q.SMP_NO = @SMP_NO AND Q.BODY_GUBUN = @BODY_GUBUN
                                     AND Q.SERL = @NAME_NO), 0)
    RETURN @MADE - @ORDERED
END
GO

IF OBJECT_ID('CHK_LOT_NO_IPHA_MULTI') IS NOT NULL DROP PROCEDURE CHK_LOT_NO_IPHA_MULTI
GO
-- Lots registered for an order up to a production date ("YYYY/MM/DD"): one row per lot, the lot number first, in
-- order of registration, then lot number.
CREATE PROCEDURE CHK_LOT_NO_IPHA_MULTI
    @COM_CODE VARCHAR(10), @PO_NO VARCHAR(20), @WS_SERL VARCHAR(10), @NAME_NO VARCHAR(10), @JOB_DATE VARCHAR(10)
AS
BEGIN
    SET NOCOUNT ON
    SELECT L.LOT_NO, MIN(L.IPHA_DATE) AS IPHA_DATE, SUM(L.IPHA_KG) AS IPHA_KG
      FROM MK_LOT_IPHA L
     WHERE L.COM_CODE = @COM_CODE AND L.PO_NO = @PO_NO
       AND L.WS_SERL = @WS_SERL AND L.NAME_NO = @NAME_NO
       AND L.IPHA_DATE <= @JOB_DATE
     GROUP BY L.LOT_NO
     ORDER BY MIN(L.IPHA_DATE), L.LOT_NO
END
GO

IF OBJECT_ID('FJFQ0107_4') IS NOT NULL DROP PROCEDURE FJFQ0107_4
GO
-- Customer daily requirement log for a reference date: one row per worksheet step and pattern due on or after 60
-- days before the date, ordered on or before it, not fully shipped before it; 20 columns sorted by customer,
-- style, purchase order, worksheet, step, delivery date and pattern. Empty filters (0 for the needle count) are
-- ignored; progress '1' in production, '2' not in production, '3' on hold, anything else all.
CREATE PROCEDURE FJFQ0107_4
    @NOW_DATE VARCHAR(10), @COM_CODE VARCHAR(10), @TG_CODE VARCHAR(10), @GUBUN VARCHAR(2), @PO_NO VARCHAR(20),
    @BUY_CODE VARCHAR(10), @RESERVED1 VARCHAR(20), @CHIM_SU INT, @RESERVED2 VARCHAR(20), @RESERVED3 VARCHAR(20),
    @RESERVED4 VARCHAR(20), @RESERVED5 VARCHAR(20), @RESERVED6 VARCHAR(20)
AS
BEGIN
    SET NOCOUNT ON
    DECLARE @FROM_DATE VARCHAR(10)
    SET @FROM_DATE = CONVERT(VARCHAR(10), DATEADD(DAY, -60, CONVERT(DATETIME, @NOW_DATE, 111)), 111)
    SELECT Q.COM_CODE, Q.CUST_NAME, Q.BUY_NAME, Q.STYLE_NO, Q.WS_NAME, Q.STEP, Q.DELI_DATE, Q.NAME_NO, Q.GUBUN_NAME,
           Q.ORDER_KG, Q.TODAY_OUT, Q.TOTAL_OUT, Q.ORDER_KG - Q.TOTAL_OUT AS JAN_KG, Q.OUT_NAME, Q.SOYO_MEMO,
           Q.SUB_COM, Q.OUT_COM, Q.CHIM_SU, Q.PO_NO, Q.WS_SERL
      FROM (SELECT S.COM_CODE, C.SNAME AS CUST_NAME, B.BUY_NAME, J.STYLE_NO, W.WS_NAME, S.STEP, S.DELI_DATE,
                   P.NAME_NO, P.GUBUN_NAME, 1.0 * P.ORDER_KG AS ORDER_KG,
                   1.0 * ISNULL((SELECT SUM(H.OUT_KG) FROM MK_WS_SHIP H
                                  WHERE H.PO_NO = S.PO_NO AND H.COM_CODE = S.COM_CODE AND H.WS_SERL = S.WS_SERL
                                    AND H.STEP = S.STEP AND H.NAME_NO = P.NAME_NO
                                    AND H.SHIP_DATE = @NOW_DATE), 0) AS TODAY_OUT,
                   1.0 * ISNULL((SELECT SUM(H.OUT_KG) FROM MK_WS_SHIP H
                                  WHERE H.PO_NO = S.PO_NO AND H.COM_CODE = S.COM_CODE AND H.WS_SERL = S.WS_SERL
                                    AND H.STEP = S.STEP AND H.NAME_NO = P.NAME_NO
                                    AND H.SHIP_DATE <= @NOW_DATE), 0) AS TOTAL_OUT,
                   O.SNAME AS OUT_NAME, S.SOYO_MEMO, S.SUB_COM, S.OUT_COM, W.CHIM_SU, S.PO_NO, S.WS_SERL
              FROM MK_WS_STYLE S
              JOIN MK_JSTYLE J ON J.PO_NO = S.PO_NO AND J.COM_CODE = S.COM_CODE
              JOIN MK_WORKSHEET W ON W.PO_NO = S.PO_NO AND W.COM_CODE = S.COM_CODE AND W.WS_SERL = S.WS_SERL
              JOIN MK_WS_PATTERN P ON P.PO_NO = S.PO_NO AND P.COM_CODE = S.COM_CODE AND P.WS_SERL = S.WS_SERL
              LEFT JOIN TSL15 C ON C.CODE = S.COM_CODE
              LEFT JOIN MK_BUYER B ON B.BUY_CODE = W.BUY_CODE
              LEFT JOIN TSL15 O ON O.CODE = S.OUT_COM
             WHERE S.DELI_DATE >= @FROM_DATE
               AND J.PO_DATE <= @NOW_DATE
               AND (@COM_CODE = '' OR S.COM_CODE = @COM_CODE)
               AND (@TG_CODE = '' OR W.TG_CODE = @TG_CODE)
               AND (@PO_NO = '' OR S.PO_NO = @PO_NO)
               AND (@BUY_CODE = '' OR W.BUY_CODE = @BUY_CODE)
               AND (@CHIM_SU = 0 OR W.CHIM_SU = @CHIM_SU)
               AND (@GUBUN NOT IN ('1', '2', '3')
                    OR (@GUBUN = '1' AND J.IS_MAKE = 'Y' AND (J.MAKE_DATE <= @NOW_DATE OR J.MAKE_DATE IS NULL))
                    OR (@GUBUN = '2' AND (J.IS_MAKE = 'N' OR (J.IS_MAKE = 'Y' AND J.MAKE_DATE > @NOW_DATE)))
                    OR (@GUBUN = '3' AND J.HOLD_YN = 'Y'))) Q
     WHERE Q.TOTAL_OUT < Q.ORDER_KG OR Q.TODAY_OUT <> 0
     ORDER BY Q.COM_CODE, Q.STYLE_NO, Q.PO_NO, Q.WS_SERL, Q.STEP, Q.DELI_DATE, Q.NAME_NO
END
GO
