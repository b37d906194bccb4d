-- The plant's server-side routines for the embedded SQLite engine and the SQLite ODBC test path.
--
-- SQLite has no stored procedures and the ODBC path cannot register functions, so each routine is a SELECT
-- template that the T-SQL dialect adapter puts in place of the call:
--   * a function call DBO.MAKE_JAN(a, b, ...) becomes "(<template>)", a scalar subquery, each @NAME replaced by
--     the translated argument expression in parentheses;
--   * a procedure call EXEC NAME 'x', 1, ... becomes the template itself, each @NAME replaced by the argument as
--     an SQLite literal (text arguments quoted, number arguments checked to be numbers).
-- A routine starts at a line "-- @routine NAME(PARAM type, ...)" (type text or number) and runs to the next
-- one. Inside a template only whole-line comments are allowed; they are dropped before use.
-- The T-SQL bodies with the same meaning are in sql/mssql/plant_routines.sql.

-- @routine MAKE_JAN(COM_CODE text, PO_NO text, WS_SERL number, NAME_NO number, SMP_NO text, BODY_GUBUN text)
-- Production balance of an order in kg: the weight of every roll knitted for the order (its pattern NAME_NO of
-- worksheet WS_SERL of purchase order PO_NO, customer COM_CODE; all machines, dates and shifts) minus the
-- ordered quantity (the worksheet pattern's ORDER_KG, or for a sample order, SMP_NO not empty, the sample
-- request line's ORDER_KG). Negative while production remains; above 0 the order is over-produced. An order
-- without a registered quantity counts as ordered 0 kg. Always a float.
SELECT 1.0 * IFNULL((SELECT SUM(R.WEIGHT)
                       FROM MK_DAY_ORDER O
                       JOIN MK_DAYMAKE R
                         ON R.MACH_CODE = O.MACH_CODE AND R.JOB_DATE = O.ORDER_DATE
                        AND R.DAY_GUBUN = O.DAY_GUBUN AND R.ORD_SERL = O.ORD_SERL
                      WHERE O.PO_NO = @PO_NO AND O.COM_CODE = @COM_CODE
                        AND O.WS_SERL = @WS_SERL AND O.NAME_NO = @NAME_NO), 0)
     - CASE WHEN IFNULL(@SMP_NO, '') = ''
            THEN IFNULL((SELECT P.ORDER_KG FROM MK_WS_PATTERN P
                          WHERE P.PO_NO = @PO_NO AND P.COM_CODE = @COM_CODE
                            AND P.WS_SERL = @WS_SERL AND P.NAME_NO = @NAME_NO), 0)
            ELSE IFNULL((SELECT Q.ORDER_KG FROM SMP_REQ Q
                          WHERE Q.SMP_NO = @SMP_NO AND Q.BODY_GUBUN = @BODY_GUBUN AND Q.SERL = @NAME_NO), 0)
       END

-- @routine CHK_LOT_NO_IPHA_MULTI(COM_CODE text, PO_NO text, WS_SERL text, NAME_NO text, JOB_DATE text)
-- Lots registered for an order (customer, purchase order, worksheet serial, pattern) on or before the given
-- production date ("YYYY/MM/DD"): one row per lot number, the lot number first, then the date it was first
-- registered and the registered kg; in order of registration, then lot number.
SELECT L.LOT_NO, MIN(L.IPHA_DATE) AS IPHA_DATE, SUM(L.IPHA_KG) AS IPHA_KG
  FROM MK_LOT_IPHA L
 WHERE L.COM_CODE = @COM_CODE AND L.PO_NO = @PO_NO
   AND L.WS_SERL = @WS_SERL AND L.NAME_NO = @NAME_NO
   AND L.IPHA_DATE <= @JOB_DATE
 GROUP BY L.LOT_NO
 ORDER BY MIN(L.IPHA_DATE), L.LOT_NO

-- @routine FJFQ0107_4(NOW_DATE text, COM_CODE text, TG_CODE text, GUBUN text, PO_NO text, BUY_CODE text, RESERVED1 text, CHIM_SU number, RESERVED2 text, RESERVED3 text, RESERVED4 text, RESERVED5 text, RESERVED6 text)
-- Customer daily requirement log for the reference date NOW_DATE ("YYYY/MM/DD"): one row per worksheet step and
-- pattern whose step is due on or after 60 days before the date, whose order was placed on or before the date,
-- and which is not fully shipped before the date (remaining quantity above 0, or shipped on the date itself).
-- Filters, each ignored when empty (or 0 for the needle count): customer COM_CODE, textile group TG_CODE,
-- purchase order PO_NO, buyer BUY_CODE, needle count CHIM_SU; progress GUBUN '1' in production (IS_MAKE 'Y'
-- from MAKE_DATE on), '2' not in production (IS_MAKE 'N' or MAKE_DATE after the date), '3' on hold (HOLD_YN
-- 'Y'), any other value all. RESERVED1..6 are accepted and not used.
-- Columns: customer code, customer name, buyer, style, fabric, step, delivery date, pattern number, pattern
-- name, ordered kg, shipped on the date, shipped up to the date, remaining kg, shipping destination, memo,
-- subcontractor code, destination code, needle count, purchase order, worksheet serial. Sorted by customer,
-- style, purchase order, worksheet, step, delivery date and pattern, so each customer's, style's and fabric
-- step's rows come together.
-- The shipments are summed in one grouped pass over the shipments of the steps due in the window (H), joined
-- to the rows by step and pattern, rather than looked up again for every row and every use of the sums.
SELECT S.COM_CODE, C.SNAME AS CUST_NAME, B.BUY_NAME, J.STYLE_NO, W.WS_NAME, S.STEP, S.DELI_DATE,
       P.NAME_NO, P.GUBUN_NAME, 1.0 * P.ORDER_KG AS ORDER_KG,
       1.0 * IFNULL(H.TODAY_OUT, 0) AS TODAY_OUT, 1.0 * IFNULL(H.TOTAL_OUT, 0) AS TOTAL_OUT,
       1.0 * P.ORDER_KG - 1.0 * IFNULL(H.TOTAL_OUT, 0) AS JAN_KG,
       O.SNAME AS OUT_NAME, S.SOYO_MEMO, S.SUB_COM, S.OUT_COM, W.CHIM_SU, S.PO_NO, S.WS_SERL
  FROM MK_WS_STYLE S
  JOIN MK_JSTYLE J ON J.PO_NO = S.PO_NO AND J.COM_CODE = S.COM_CODE
  JOIN MK_WORKSHEET W ON W.PO_NO = S.PO_NO AND W.COM_CODE = S.COM_CODE AND W.WS_SERL = S.WS_SERL
  JOIN MK_WS_PATTERN P ON P.PO_NO = S.PO_NO AND P.COM_CODE = S.COM_CODE AND P.WS_SERL = S.WS_SERL
  LEFT JOIN (SELECT X.PO_NO, X.COM_CODE, X.WS_SERL, X.STEP, X.NAME_NO,
                    SUM(CASE WHEN X.SHIP_DATE = @NOW_DATE THEN X.OUT_KG END) AS TODAY_OUT,
                    SUM(X.OUT_KG) AS TOTAL_OUT
               FROM MK_WS_STYLE D
               JOIN MK_WS_SHIP X ON X.PO_NO = D.PO_NO AND X.COM_CODE = D.COM_CODE AND X.WS_SERL = D.WS_SERL
                                AND X.STEP = D.STEP
              WHERE D.DELI_DATE >= replace(date(replace(@NOW_DATE, '/', '-'), '-60 days'), '-', '/')
                AND X.SHIP_DATE <= @NOW_DATE
              GROUP BY X.PO_NO, X.COM_CODE, X.WS_SERL, X.STEP, X.NAME_NO) H
         ON H.PO_NO = S.PO_NO AND H.COM_CODE = S.COM_CODE AND H.WS_SERL = S.WS_SERL AND H.STEP = S.STEP
        AND H.NAME_NO = P.NAME_NO
  LEFT JOIN TSL15 C ON C.CODE = S.COM_CODE
  LEFT JOIN MK_BUYER B ON B.BUY_CODE = W.BUY_CODE
  LEFT JOIN TSL15 O ON O.CODE = S.OUT_COM
 WHERE S.DELI_DATE >= replace(date(replace(@NOW_DATE, '/', '-'), '-60 days'), '-', '/')
   AND J.PO_DATE <= @NOW_DATE
   AND (@COM_CODE = '' OR S.COM_CODE = @COM_CODE)
   AND (@TG_CODE = '' OR W.TG_CODE = @TG_CODE)
   AND (@PO_NO = '' OR S.PO_NO = @PO_NO)
   AND (@BUY_CODE = '' OR W.BUY_CODE = @BUY_CODE)
   AND (@CHIM_SU = 0 OR W.CHIM_SU = @CHIM_SU)
   AND (@GUBUN NOT IN ('1', '2', '3')
        OR (@GUBUN = '1' AND J.IS_MAKE = 'Y' AND (J.MAKE_DATE <= @NOW_DATE OR J.MAKE_DATE IS NULL))
        OR (@GUBUN = '2' AND (J.IS_MAKE = 'N' OR (J.IS_MAKE = 'Y' AND J.MAKE_DATE > @NOW_DATE)))
        OR (@GUBUN = '3' AND J.HOLD_YN = 'Y'))
   AND (1.0 * IFNULL(H.TOTAL_OUT, 0) < 1.0 * P.ORDER_KG OR 1.0 * IFNULL(H.TODAY_OUT, 0) <> 0)
 ORDER BY S.COM_CODE, J.STYLE_NO, S.PO_NO, S.WS_SERL, S.STEP, S.DELI_DATE, P.NAME_NO
