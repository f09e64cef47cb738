<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- Text for the Tree View scripts: a JavaScript string literal of any text, safe inside a
     script file (quotes, backslashes, line breaks and "<" escaped). -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template name="JsString">
    <xsl:param name="text"/>
    <xsl:text>"</xsl:text>
    <xsl:call-template name="JsReplace">
      <xsl:with-param name="text" select="string($text)"/>
      <xsl:with-param name="from" select="'\'"/>
      <xsl:with-param name="to" select="'\\'"/>
      <xsl:with-param name="next" select="1"/>
    </xsl:call-template>
    <xsl:text>"</xsl:text>
  </xsl:template>

  <!-- Replaces one character after another: backslash first, then quote, LF, CR and "<". -->
  <xsl:template name="JsReplace">
    <xsl:param name="text"/>
    <xsl:param name="from"/>
    <xsl:param name="to"/>
    <xsl:param name="next"/>
    <xsl:choose>
      <xsl:when test="contains($text, $from)">
        <xsl:call-template name="JsStep">
          <xsl:with-param name="text" select="substring-before($text, $from)"/>
          <xsl:with-param name="next" select="$next"/>
        </xsl:call-template>
        <xsl:value-of select="$to"/>
        <xsl:call-template name="JsReplace">
          <xsl:with-param name="text" select="substring-after($text, $from)"/>
          <xsl:with-param name="from" select="$from"/>
          <xsl:with-param name="to" select="$to"/>
          <xsl:with-param name="next" select="$next"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="JsStep">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="next" select="$next"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="JsStep">
    <xsl:param name="text"/>
    <xsl:param name="next"/>
    <xsl:choose>
      <xsl:when test="$next = 1">
        <xsl:call-template name="JsReplace">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="from" select="'&quot;'"/>
          <xsl:with-param name="to" select="'\&quot;'"/>
          <xsl:with-param name="next" select="2"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$next = 2">
        <xsl:call-template name="JsReplace">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="from" select="'&#10;'"/>
          <xsl:with-param name="to" select="'\n'"/>
          <xsl:with-param name="next" select="3"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$next = 3">
        <xsl:call-template name="JsReplace">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="from" select="'&#13;'"/>
          <xsl:with-param name="to" select="'\r'"/>
          <xsl:with-param name="next" select="4"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$next = 4">
        <xsl:call-template name="JsReplace">
          <xsl:with-param name="text" select="$text"/>
          <xsl:with-param name="from" select="'&lt;'"/>
          <xsl:with-param name="to" select="'\x3C'"/>
          <xsl:with-param name="next" select="5"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$text"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

</xsl:stylesheet>
