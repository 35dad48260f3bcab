-- Schema of spr.res. The program never creates or alters tables; the admin tool and the tests
-- build every database file from this text. PRAGMA user_version records the schema version.

CREATE TABLE spr (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fio TEXT CONSTRAINT fio_len CHECK (length(fio) <= 255),
    pass TEXT CONSTRAINT pass_len CHECK (length(pass) <= 255),
    pr_t INTEGER NOT NULL DEFAULT 0,
    pr_e INTEGER NOT NULL DEFAULT 0,
    pr_d INTEGER NOT NULL DEFAULT 0,
    dolg TEXT CONSTRAINT dolg_len CHECK (length(dolg) <= 255),
    pr_a INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE uch (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    fio TEXT CONSTRAINT fio_len CHECK (length(fio) <= 255),
    god_r INTEGER
);

CREATE TABLE god (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    god TEXT CONSTRAINT god_len CHECK (length(god) <= 255)
);

CREATE TABLE disc (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nam TEXT CONSTRAINT nam_len CHECK (length(nam) <= 255)
);

CREATE TABLE napr (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nam TEXT CONSTRAINT nam_len CHECK (length(nam) <= 255)
);

CREATE TABLE proekt (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    nam TEXT CONSTRAINT nam_len CHECK (length(nam) <= 255),
    id_uch INTEGER REFERENCES uch(id),
    dat TEXT,
    id_t INTEGER REFERENCES spr(id),
    id_god INTEGER REFERENCES god(id),
    id_pr INTEGER REFERENCES disc(id),
    id_napr INTEGER REFERENCES napr(id),
    oc_t INTEGER NOT NULL DEFAULT 0,
    i1_1 INTEGER CHECK (i1_1 IN (0, 1, 2)),
    i1_2 INTEGER CHECK (i1_2 IN (0, 1, 2)),
    i1_3 INTEGER CHECK (i1_3 IN (0, 1, 2)),
    i1_4 INTEGER CHECK (i1_4 IN (0, 1, 2)),
    i1_5 INTEGER CHECK (i1_5 IN (0, 1, 2)),
    i1_6 INTEGER CHECK (i1_6 IN (0, 1, 2)),
    i1_7 INTEGER CHECK (i1_7 IN (0, 1, 2)),
    i1_8 INTEGER CHECK (i1_8 IN (0, 1, 2)),
    i2_1 INTEGER CHECK (i2_1 IN (0, 1, 2)),
    i2_2 INTEGER CHECK (i2_2 IN (0, 1, 2)),
    i2_3 INTEGER CHECK (i2_3 IN (0, 1, 2)),
    i2_4 INTEGER CHECK (i2_4 IN (0, 1, 2)),
    i2_5 INTEGER CHECK (i2_5 IN (0, 1, 2)),
    i2_6 INTEGER CHECK (i2_6 IN (0, 1, 2)),
    i2_7 INTEGER CHECK (i2_7 IN (0, 1, 2)),
    i2_8 INTEGER CHECK (i2_8 IN (0, 1, 2)),
    i3_1 INTEGER CHECK (i3_1 IN (0, 1, 2)),
    i3_2 INTEGER CHECK (i3_2 IN (0, 1, 2)),
    i3_3 INTEGER CHECK (i3_3 IN (0, 1, 2)),
    i3_4 INTEGER CHECK (i3_4 IN (0, 1, 2)),
    i3_5 INTEGER CHECK (i3_5 IN (0, 1, 2)),
    i3_6 INTEGER CHECK (i3_6 IN (0, 1, 2)),
    i3_7 INTEGER CHECK (i3_7 IN (0, 1, 2)),
    i4_1 INTEGER CHECK (i4_1 IN (0, 1, 2)),
    i4_2 INTEGER CHECK (i4_2 IN (0, 1, 2)),
    i4_3 INTEGER CHECK (i4_3 IN (0, 1, 2)),
    i4_4 INTEGER CHECK (i4_4 IN (0, 1, 2)),
    oc_e1 INTEGER NOT NULL DEFAULT 0,
    id_e1 INTEGER REFERENCES spr(id),
    p1_1 INTEGER CHECK (p1_1 IN (0, 1, 2)),
    p1_2 INTEGER CHECK (p1_2 IN (0, 1, 2)),
    p1_3 INTEGER CHECK (p1_3 IN (0, 1, 2)),
    p1_4 INTEGER CHECK (p1_4 IN (0, 1, 2)),
    p1_5 INTEGER CHECK (p1_5 IN (0, 1, 2)),
    p1_6 INTEGER CHECK (p1_6 IN (0, 1, 2)),
    p1_7 INTEGER CHECK (p1_7 IN (0, 1, 2)),
    p1_8 INTEGER CHECK (p1_8 IN (0, 1, 2)),
    p1_9 INTEGER CHECK (p1_9 IN (0, 1, 2)),
    p1_10 INTEGER CHECK (p1_10 IN (0, 1, 2)),
    oc_e2 INTEGER NOT NULL DEFAULT 0,
    id_e2 INTEGER REFERENCES spr(id),
    p2_1 INTEGER CHECK (p2_1 IN (0, 1, 2)),
    p2_2 INTEGER CHECK (p2_2 IN (0, 1, 2)),
    p2_3 INTEGER CHECK (p2_3 IN (0, 1, 2)),
    p2_4 INTEGER CHECK (p2_4 IN (0, 1, 2)),
    p2_5 INTEGER CHECK (p2_5 IN (0, 1, 2)),
    p2_6 INTEGER CHECK (p2_6 IN (0, 1, 2)),
    p2_7 INTEGER CHECK (p2_7 IN (0, 1, 2)),
    p2_8 INTEGER CHECK (p2_8 IN (0, 1, 2)),
    p2_9 INTEGER CHECK (p2_9 IN (0, 1, 2)),
    p2_10 INTEGER CHECK (p2_10 IN (0, 1, 2))
);

-- Lookups of the references, so that a delete in spr or uch checks them quickly,
-- and of the tutor's and the experts' lists of unassessed projects.
CREATE INDEX proekt_id_uch ON proekt(id_uch);
CREATE INDEX proekt_id_t ON proekt(id_t, oc_t);
CREATE INDEX proekt_id_e1 ON proekt(id_e1);
CREATE INDEX proekt_id_e2 ON proekt(id_e2);
CREATE INDEX proekt_oc_t ON proekt(oc_t, oc_e1, oc_e2);

PRAGMA user_version = 1;
