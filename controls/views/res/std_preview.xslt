<?xml version="1.0" encoding="UTF-8"?>
<!-- The basic style of an object's preview: every element as a titled block of its attributes,
     its text and its child elements. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>
  <xsl:template match="/">
    <xsl:apply-templates select="*"/>
  </xsl:template>
  <xsl:template match="*">
    <div style="margin-left: 8px">
      <b><xsl:value-of select="local-name()"/></b>
      <xsl:if test="@*">
        <table cellspacing="0" cellpadding="1">
          <xsl:for-each select="@*">
            <tr><td><i><xsl:value-of select="local-name()"/></i>:</td><td><xsl:value-of select="."/></td></tr>
          </xsl:for-each>
        </table>
      </xsl:if>
      <xsl:if test="normalize-space(text())">
        <p><xsl:value-of select="normalize-space(text())"/></p>
      </xsl:if>
      <xsl:apply-templates select="*"/>
    </div>
  </xsl:template>
</xsl:stylesheet>
