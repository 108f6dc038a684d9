-- Display styles of the object preview: an XSLT document per style, offered for one object type.
CREATE TABLE qx_Transformacja (
    qxt_Id integer PRIMARY KEY CHECK (qxt_Id > 0),
    qxt_nazwa text NOT NULL,
    qxt_ObiektId integer NOT NULL,
    qxt_Transformacja text NOT NULL
);

CREATE INDEX qx_Transformacja_ObiektId ON qx_Transformacja (qxt_ObiektId);
